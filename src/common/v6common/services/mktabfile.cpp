/*
 * Reads a whole text file into memory, turns its wide gaps into tabs and writes the result back
 * under the same path. The conversion works on bytes alone and touches no file, so the counting
 * and replacing are separate from the reading, writing and messages around them. Failures end in a
 * warning and an early return.
 */
#include "common/v6common/services/mktabfile.h"

#include <QFile>
#include <QFileInfo>

#include "data/output/outputfile.h"
#include "port/system.h"
#include "ui/prompter.h"
#include "xbase/error.h"

namespace v6common {

namespace {

constexpr data::OutputKind kTextOutput{"text file", ""};

void warn(ui::Context& ctx, const QStringList& lines) { ctx.prompter.tell(ui::Icon::Question, "Warning", lines); }

void noSuchFile(ui::Context& ctx) { warn(ctx, {"Unable to make Tabbed file", "txt File does not exist"}); }

}  // namespace

Tabbed tabify(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  // Empty or all-blank text gives an empty result with a count of 0.
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  Tabbed out;
  out.text.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t run = 0;
    while (i + run < text.size() && text[i + run] == ' ') ++run;
    // Four blanks between two words become one tab and count once; two blanks are copied as they
    // are. Line ends are ordinary characters here, so a later line's indent of three or more
    // blanks also becomes a tab.
    if (run >= 3) {
      out.text += '\t';
      ++out.replaced;
    } else if (run > 0) {
      out.text.append(run, ' ');
    } else {
      out.text += text[i];
      // Makes the step below move past the character just copied; with `run` left at 0 the loop
      // would never end.
      run = 1;
    }
    i += run;
  }
  return out;
}

void mktabFile(ui::Context& ctx, const QString& path) {
  QFileInfo info(path);
  if (!info.exists() || !info.isFile()) return noSuchFile(ctx);
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) return warn(ctx, {"Cannot open or create output file"});
  QByteArray bytes = in.readAll();
  in.close();
  Tabbed t = tabify(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  if (!QFileInfo::exists(path)) return noSuchFile(ctx);
  try {
    data::writeOutputFile(port::pathFromUtf8(path.toStdString()), kTextOutput, {}, t.text);
  } catch (const xbase::Error&) {
    return warn(ctx, {"Cannot open or create output file"});
  }
  ctx.prompter.tell(ui::Icon::Question, "Information",
                    {"Tab delimited txt file has been created", "File is called:", info.absoluteFilePath(), "",
                     "More info:", QString::number(t.replaced) + " blocks of white space were removed"});
}

}  // namespace v6common
