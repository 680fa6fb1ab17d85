/*
 * Renames a photo file whose name has a blank before its extension, once the user agrees.
 * `renameFile` works with two spellings of the path: the stored one, which it takes apart for the
 * messages and the result, and the one on disk, which is what gets renamed. It looks for a file
 * already holding the new name before it asks, and `renameWithoutReplacing` keeps the same rule at
 * the moment of renaming, since time passes while the question is open.
 */
#include "common/v6common/photos/renamefile.h"

#include <QStringList>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "common/v6common/photos/storedpath.h"
#include "port/separator.h"
#include "port/system.h"
#include "ui/dispatcher.h"
#include "ui/prompter.h"
#include "xbase/error.h"
#include "xbase/strings.h"

namespace v6common {

namespace fs = std::filesystem;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The reason both boxes give, for the file `path` of extension `ext`.
QStringList reason(const std::string& path, const std::string& ext) {
  return {"Filename: " + q(path),
          "Cannot use this file",
          "",
          "Reason:",
          "There is a space at the end of the NAME part of this filename.",
          "Look closely. It is just before the ." + q(ext) + " (above)",
          ""};
}

// Renames `from` to `to` unless a file of that name appeared meanwhile: a
// second name made by a link is refused when taken, then the old name goes.
// A file system without links (FAT) is renamed directly.
void renameWithoutReplacing(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_hard_link(from, to, ec);
  if (!ec) {
    // Until this succeeds the file has both names; a failure leaves it so and is reported under
    // the old name.
    fs::remove(from, ec);
    if (ec) xbase::throwErrno(ec, "cannot remove the old name", from.string(), true);
    return;
  }
  if (ec == std::errc::file_exists) xbase::throwErrno(EEXIST, "cannot rename the file", to.string(), true);
  // The link failed for some other reason, so the new name is looked for by hand: on POSIX systems
  // `fs::rename` would silently replace a file there.
  if (fs::exists(to, ec)) xbase::throwErrno(EEXIST, "cannot rename the file", to.string(), true);
  fs::rename(from, to, ec);
  if (ec) xbase::throwErrno(ec, "cannot rename the file", from.string(), true);
}

}  // namespace

std::string renameFile(ui::Prompter& prompter, const std::string& path) {
  const std::optional<fs::path> found = findStoredPath(path);
  if (!found) {
    prompter.tell(ui::Icon::Question, "Warning", {"File cannot be located - not Renamed and fixed"});
    return {};
  }
  const fs::path local = *found;
  size_t slash = path.find_last_of("/\\");
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  // The last dot must belong to the name, not to a folder as in "D:\Photos.old\Rose", and an
  // extension must follow it.
  if (dot == std::string::npos || dot < nameStart || dot + 1 == path.size()) return {};
  const std::string ext = path.substr(dot + 1);
  const std::string name(xbase::trim(std::string_view(path).substr(nameStart, dot - nameStart)));
  // "D:\Photos\Rose .jpg" has its name start at 10 and its dot at 15, which gives "Rose", "jpg"
  // and "D:\Photos\Rose.jpg".
  const std::string renamed = path.substr(0, nameStart) + name + "." + ext;
  // The new name beside the file as the disk names it.
  const std::string onDisk = port::utf8(local.filename());
  // The disk's name equals the stored one but for case and composed letters, so it has a dot too.
  const size_t diskDot = onDisk.rfind('.');
  const fs::path localRenamed =
      local.parent_path() /
      port::pathFromUtf8(std::string(xbase::trim(std::string_view(onDisk).substr(0, diskDot))) + onDisk.substr(diskDot));

  QStringList lines = reason(path, ext);
  // The search ignores case, so "rose.jpg" also blocks "Rose .jpg". A name with no blank to lose
  // would find itself here and be turned down.
  if (findStoredPath(renamed)) {
    lines << "Cannot be renamed by Hortiva Vantor"
          << "A Disc File with this name WITHOUT THE SPACE already exists on your computer"
          << ""
          << "Suggestions"
          << "1.  Use that file instead"
          << "2.  Rename the file using Windows tools and try again";
    prompter.tell(ui::Icon::Question, "WARNING", lines);
    return {};
  }
  lines << "Solution"
        << "Allow Hortiva Vantor to RENAME and use this file"
        << ""
        << "Currrent Name= " + q(path) << "     New Name= " + q(renamed) << ""
        << "Rename and use this file?";
  if (!prompter.confirm(ui::Icon::Question, "Confirmation Required", lines, ui::Answer::No)) return {};
  UI_STEP("RENAME file");
  renameWithoutReplacing(local, localRenamed);
  return renamed;
}

}  // namespace v6common
