// The smaller traps that a routine installs around one operation, and the
// trap of the menu code.
#include "common/krprocs/errfile.h"
#include "common/krprocs/errormap.h"
#include "common/krprocs/traps.h"
#include "session/store.h"
#include "ui/prompter.h"
#include "xbase/error.h"

namespace krprocs {

namespace {

// The descriptions of the errors that have one; empty for any other.
QString listedDescription(int errnum) {
  switch (errnum) {
    case xbase::kAliasNotFound: return "Alias not found.";
    case xbase::kNotATable: return "Not a table/DBF";
    case xbase::kIndexMismatch: return "Index file does not match table";
    case xbase::kRecordOutOfRange: return "Problem with Index. Err No 5";
    case xbase::kMemoInvalid: return "Memo file is missing/invalid";
    case xbase::kIndexCorrupt: return "Index does not match table.";
    case xbase::kCdxNotFound: return "Structural CDX file not found";
    case xbase::kNotOrdered: return "Table is not ordered (cdx is missing)";
    case xbase::kFileNotFound: return "File does not exist";
    case xbase::kDeviceNotReady: return "I/O failure. Check if CD is inserted";
    default: return {};
  }
}

QString errorNumberText(int errnum) { return "Error Number " + rightAligned10(errnum); }

}  // namespace

QString rightAligned10(int n) { return QString::number(n).rightJustified(10, ' '); }

QString errorDescription(int errnum) {
  QString listed = listedDescription(errnum);
  return listed.isEmpty() ? errorNumberText(errnum) : listed;
}

void errtrapb(ui::Context& ctx, const ui::TrapInput& in) {
  ctx.vars.set("errtrapped", true);
  ctx.vars.set("ermesag", errorDescription(trapNumber(in.errnum)).toStdString());
}

QString errtrapFileInUse(ui::Context& ctx, const ui::TrapInput& in) {
  ctx.vars.set("errtrapd", true);
  QString text = trapNumber(in.errnum) == xbase::kFileInUse ? "Operation cancelled. File is in use"
                                                     : "Operation cancelled. File cannot be opened";
  ctx.prompter.ask({ui::Icon::Question, "Warning", {text}, ui::Buttons::Ok, ui::Answer::Ok, 0});
  return text;
}

void errtrapUNC(int) {}

void etrap(ui::Context& ctx) { ctx.vars.set("etrapped", true); }

void errtrap46(ui::Context& ctx, const ui::TrapInput& in, const QString&) {
  int errnum = trapNumber(in.errnum);
  if (errnum == xbase::kEmailNotSent) {
    ctx.prompter.ask(
        {ui::Icon::Question, "Information", {"Email was not sent. Cancelled"}, ui::Buttons::Ok, ui::Answer::Ok, 1000});
    return;
  }
  ctx.prompter.ask({ui::Icon::Question,
                    "Warning",
                    {"Error trapped. In error trapping routine", "error()= " + rightAligned10(errnum),
                     "Error message= " + in.message, "Line No= " + rightAligned10(in.line)},
                    ui::Buttons::Ok,
                    ui::Answer::Ok,
                    0});
}

void errtrapTEST(ui::Context& ctx, const ui::TrapInput& in) {
  ctx.prompter.tell(ui::Icon::Exclamation, "Warning",
                    {"Error trapped", "", in.statement, "", in.message, "", in.routine});
}

void menuertrap(ui::Context& ctx, const ui::TrapInput& in, const QString& fname) {
  int errnum = trapNumber(in.errnum);
  QStringList lines{"Error executing MENU code. Error using " + fname + " file",
                    "",
                    in.statement.left(kErrorTextLength),
                    "",
                    in.message.left(kErrorTextLength),
                    ""};
  // The detail text starts each of its parts on a line of its own.
  lines << "";
  QString listed = listedDescription(errnum);
  if (!listed.isEmpty()) lines << listed;
  lines << errorNumberText(errnum);
  ctx.prompter.tell(ui::Icon::Exclamation, "Warning", lines);
  // The dispatcher has abandoned the failed handler: the menu waits again.
  ctx.vars.set("errtrapd", true);
}

}  // namespace krprocs
