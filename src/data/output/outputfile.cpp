#include "data/output/outputfile.h"

#include <string>
#include <system_error>

#include "port/system.h"
#include "xbase/error.h"

namespace data {

namespace fs = std::filesystem;

namespace {

// Whatever stops the output being made or written is an error writing it
// (the system's reason in the message), as a failed record write is.
[[noreturn]] void failed(const std::error_code& ec, const std::string& what, const fs::path& path) {
  throw xbase::Error(xbase::kErrorWriting, what + " (" + ec.message() + ")", port::utf8(path));
}

[[noreturn]] void refuse(const fs::path& path, const std::string& what) {
  throw xbase::Error(xbase::kAccessDenied, "the output would replace " + what, port::utf8(path));
}

fs::path folderOf(const fs::path& path) {
  fs::path parent = path.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

bool sameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

// Whether the regular file `path` starts as a file of `kind` does. Read
// without following a link and without waiting, in case something else
// was put at the name meanwhile.
bool startsAs(const fs::path& path, const OutputKind& kind) {
  std::error_code ec;
  std::string head = port::readHead(path, kind.signature.size(), ec);
  // Something else than a file now: not a file of the kind either.
  if (ec == port::Fault::NotRegularFile || ec == std::errc::is_a_directory) return false;
  if (ec) failed(ec, "cannot read the existing output file", path);
  return head == kind.signature;
}

// What is at the name of the target, links not followed (not_found when
// nothing is).
fs::file_status lookAt(const fs::path& path) {
  std::error_code ec;
  fs::file_status st = fs::symlink_status(path, ec);
  if (ec && st.type() != fs::file_type::not_found) failed(ec, "cannot look at the output file", path);
  return st;
}

}  // namespace

void checkOutputTarget(const fs::path& path, const OutputKind& kind, const std::vector<fs::path>& guarded) {
  if (path.empty() || path.filename().empty() || path.filename() == "." || path.filename() == "..")
    throw xbase::Error(xbase::kInvalidPath, "no output file named", port::utf8(path));
  fs::file_status st = lookAt(path);
  if (st.type() == fs::file_type::not_found) return;
  if (st.type() == fs::file_type::symlink) refuse(path, "a symbolic link");
  if (st.type() == fs::file_type::directory) refuse(path, "a folder");
  if (st.type() != fs::file_type::regular) refuse(path, "something that is not a regular file");
  for (const fs::path& g : guarded)
    if (!g.empty() && sameFolder(folderOf(path), g)) refuse(path, "a file of the garden database or the program folder");
  // An empty file holds nothing to lose.
  std::error_code ec;
  uintmax_t size = fs::file_size(path, ec);
  if (ec) failed(ec, "cannot look at the output file", path);
  if (size > 0 && !startsAs(path, kind)) refuse(path, "a file that is not a " + std::string(kind.name) + " file");
}

OutputFile::OutputFile(fs::path path, const OutputKind& kind, const std::vector<fs::path>& guarded)
    : path_(std::move(path)) {
  checkOutputTarget(path_, kind, guarded);
  // Hidden beside the target, so the rename stays on one file system; the
  // name is cut so that the suffix always fits. The file keeps the
  // permissions (and where it may, the owner) of the one it replaces; a new
  // one gets the usual permissions, not a temporary file's private ones.
  std::string prefix = "." + port::utf8(path_.filename()).substr(0, 200) + ".";
  std::error_code ec;
  file_ = port::File::createUnique(folderOf(path_), prefix, path_, temp_, ec);
  if (ec) failed(ec, "cannot create the output file", path_);
}

OutputFile::~OutputFile() {
  if (!committed_) discard();
}

void OutputFile::discard() noexcept {
  file_.close();
  std::error_code ec;
  if (!temp_.empty()) fs::remove(temp_, ec);
  temp_.clear();
}

void OutputFile::write(std::string_view bytes) {
  std::error_code ec;
  if (!file_.writeAt(written_, bytes.data(), bytes.size(), ec)) failed(ec, "cannot write the output file", path_);
  written_ += bytes.size();
}

void OutputFile::commit() {
  std::error_code ec;
  if (!file_.syncAll(ec)) failed(ec, "cannot write the output file", path_);
  file_.close();
  fs::rename(temp_, path_, ec);
  if (ec) failed(ec, "cannot put the output file in place", path_);
  temp_.clear();
  committed_ = true;
  // The rename itself reaches the disk with the folder; the output is in
  // place whether or not the folder's file system can be asked to.
  port::syncFolder(folderOf(path_), ec);
}

void writeOutputFile(const fs::path& path, const OutputKind& kind, const std::vector<fs::path>& guarded,
                     std::string_view bytes) {
  OutputFile out(path, kind, guarded);
  out.write(bytes);
  out.commit();
}

}  // namespace data
