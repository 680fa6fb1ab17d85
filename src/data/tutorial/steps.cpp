/*
 * Walks and edits the steps of a tutorial as rows of one work area that its callers keep open. The
 * routines hand each other record numbers, with 0 for no step, because the current row is shared
 * and moves with nearly every call. The walks rest on the tag tnoxsno, which keeps a tutorial's
 * steps together in rising order, and neighbour tells insertion, deletion and opening where the
 * tutorial ends. Edits that shift steps gather the later rows first and then renumber them by
 * record number. A caller that needs its own row or order must set it again afterwards.
 */
#include "data/tutorial/steps.h"

#include <algorithm>
#include <cctype>

#include "data/folders.h"
#include "data/layouts/layouts.h"
#include "data/tableuse.h"
#include "session/store.h"
#include "xbase/datasession.h"
#include "xbase/expr.h"
#include "xbase/strings.h"

namespace data {

namespace {

using xbase::Value;

// The cast to unsigned char is needed because toupper is undefined for the negative values that
// bytes above 127 take where char is signed.
std::string norm(const std::string& s) {
  std::string t(xbase::trim(s));
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

// Each number fills ten places, so the tag sorts by value and the first ten bytes alone serve as
// the leading key of a whole tutorial, as doneSteps uses them.
std::string keyOf(double tutorno, double stepno) {
  return xbase::xbaseStr(tutorno, 10, 0) + xbase::xbaseStr(stepno, 10, 0);
}

// The later steps of the tutorial of `recno`, collected before any of them
// is renumbered, so that rows moving within the tag do not upset the walk.
std::vector<uint32_t> laterSteps(xbase::WorkArea& tut, uint32_t recno) {
  std::vector<uint32_t> out;
  for (uint32_t r = stepAfter(tut, recno); r != 0; r = stepAfter(tut, r)) out.push_back(r);
  return out;
}

// Going by record number keeps this independent of the tag, whose order shifts with each write.
// Steps 3, 4, 5 moved up by one pass through 4, 4, 5, so two rows may share a number until the
// loop ends.
void renumber(xbase::WorkArea& tut, const std::vector<uint32_t>& rows, double by) {
  for (uint32_t r : rows) {
    tut.go(r);
    tut.replace("stepno", Value::number(tut.get("stepno").num() + by));
  }
}

}  // namespace

// Code "MAIN" matches screen "main2", but code "MAIN2" does not match "MAIN": compare then sees
// only four characters against five.
bool stepBelongsTo(const std::string& stepCode, const std::string& screen) {
  std::string code = norm(stepCode), name = norm(screen);
  return name.compare(0, code.size(), code) == 0;
}

// An empty screen name matches any code here, just as an empty code matches any screen above.
bool stepCodeIsScreen(const std::string& stepCode, const std::string& screen) {
  std::string code = norm(stepCode), name = norm(screen);
  return code.compare(0, name.size(), name) == 0;
}

xbase::WorkArea& openTutorialTable(xbase::DataSession& data, const std::filesystem::path& folder) {
  if (!data.used("tutorial")) {
    // The program's own table: a folder without it has no tutorials yet.
    if (!tableExists(folder, std::string_view("tutorial")))
      if (const TableLayout* layout = findLayout("tutorial")) createTable(folder, *layout);
    data.use(folder, "tutorial");
  }
  xbase::WorkArea& tut = data.area("tutorial");
  tut.setOrder("tnoxsno");
  return tut;
}

xbase::WorkArea& tutorialTable(session::Store& vars, xbase::DataSession& data) {
  return openTutorialTable(data, programFolder(vars));
}

// Leaves the table on the step when it is found; 0 can stand for "none" because record numbers
// start at 1.
uint32_t findStep(xbase::WorkArea& tut, double tutorno, double stepno) {
  tut.setOrder("tnoxsno");
  return tut.seekKeyBytes(keyOf(tutorno, stepno), true) ? tut.recno() : 0;
}

TutorialStep readStep(xbase::WorkArea& tut, uint32_t recno) {
  tut.go(recno);
  TutorialStep s;
  s.recno = recno;
  s.tutorno = tut.get("tutorno").num();
  s.stepno = tut.get("stepno").num();
  // Only the code loses its trailing blanks; both texts are passed on as the table gives them.
  s.formcd = std::string(xbase::trimRight(tut.get("formcd").str()));
  s.tutortext = tut.get("tutortext").str();
  s.otutortext = tut.get("otutortext").str();
  s.donethis = tut.get("donethis").boolean();
  s.clickdone = tut.get("clickdone").boolean();
  s.leftposn = tut.get("leftposn").num();
  s.topposn = tut.get("topposn").num();
  s.altlangno = tut.get("altlangno").num();
  return s;
}

namespace {

// The row `dir` steps from `recno` in tag order when it is of the same
// tutorial; 0 otherwise. `beyond` tells what lies there instead.
enum class Beyond { Step, End, OtherTutorial };
// The tutorial number is read before the skip, since afterwards the current row is another one.
// The end of the table is tested before the new row is read, as there is no row to compare there.
uint32_t neighbour(xbase::WorkArea& tut, uint32_t recno, int dir, Beyond* beyond = nullptr) {
  tut.setOrder("tnoxsno");
  tut.go(recno);
  double tutorno = tut.get("tutorno").num();
  tut.skip(dir);
  if (tut.eof() || tut.bof()) {
    if (beyond) *beyond = Beyond::End;
    return 0;
  }
  if (tut.get("tutorno").num() != tutorno) {
    if (beyond) *beyond = Beyond::OtherTutorial;
    return 0;
  }
  if (beyond) *beyond = Beyond::Step;
  return tut.recno();
}

}  // namespace

uint32_t stepAfter(xbase::WorkArea& tut, uint32_t recno) { return neighbour(tut, recno, 1); }
uint32_t stepBefore(xbase::WorkArea& tut, uint32_t recno) { return neighbour(tut, recno, -1); }

// Looks one step ahead at most. With the current step on another screen, the reason found by
// neighbour picks the warning, and `shown` stays on the current step unless the next one belongs
// to the calling screen.
TutorialOpening openTutorialAt(xbase::WorkArea& tut, double tutorno, double stepno, const std::string& screen) {
  TutorialOpening out;
  out.shown = findStep(tut, tutorno, stepno);
  if (out.shown == 0) return out;
  if (stepBelongsTo(readStep(tut, out.shown).formcd, screen)) return out;
  Beyond beyond = Beyond::End;
  uint32_t next = neighbour(tut, out.shown, 1, &beyond);
  switch (beyond) {
    case Beyond::End:
      out.warning = Refusal::warning("Warning", {"End of file. No more tutorial steps"});
      break;
    case Beyond::OtherTutorial:
      out.warning = Refusal::warning("Warning", {"No more tutorial steps"});
      break;
    case Beyond::Step:
      if (stepBelongsTo(readStep(tut, next).formcd, screen)) {
        // Marked only once the next step is known to fit, so a user who stays on the step does not
        // find it ticked off.
        markDone(tut, out.shown);
        out.shown = next;
      } else {
        out.warning = Refusal::warning("Warning", {"You have lost your way. Go Back to previous screen"});
      }
      break;
  }
  return out;
}

// A next step with a blank code gives an empty text rather than "None", unless the screen name is
// blank too.
std::string nextScreenText(xbase::WorkArea& tut, uint32_t shown, const std::string& screen) {
  if (shown == 0) return "None";
  uint32_t next = stepAfter(tut, shown);
  if (next == 0) return "None";
  std::string code = readStep(tut, next).formcd;
  return stepCodeIsScreen(code, screen) ? "Same" : code;
}

std::string firstCharacters(const std::string& text, size_t n) {
  std::string flat;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Drops the first half of a CR LF pair, so that a line break becomes one blank and not two.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    flat += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
  }
  size_t chars = 0, at = 0;
  for (; at < flat.size(); ++at) {
    // UTF-8 continuation bytes are not counted, and the loop stops only at the start of character
    // n + 1. With n = 1, "éa" is cut at byte 2, which keeps both bytes of the accented letter.
    if ((static_cast<unsigned char>(flat[at]) & 0xC0) == 0x80) continue;  // inside a character
    if (chars == n) break;
    ++chars;
  }
  return flat.substr(0, at);
}

std::vector<std::string> doneSteps(xbase::WorkArea& tut, double tutorno, double stepno, bool second) {
  std::vector<std::string> out;
  tut.setOrder("tnoxsno");
  for (tut.seekKeyBytes(xbase::xbaseStr(tutorno, 10, 0)); !tut.eof() && tut.get("tutorno").num() == tutorno;
       tut.skip()) {
    double no = tut.get("stepno").num();
    // Steps come in rising order, so no later row can be below `stepno`.
    if (no >= stepno) break;
    out.push_back(xbase::xbaseStr(no, 3, 0) + " " +
                  firstCharacters(tut.get(second ? "otutortext" : "tutortext").str(), 50));
  }
  if (out.empty()) out.push_back("None");
  return out;
}

void markDone(xbase::WorkArea& tut, uint32_t recno) {
  tut.go(recno);
  tut.replace("donethis", Value::logical(true));
}

PendingText tutorialPendingText(session::Store& vars, xbase::DataSession& data, xbase::WorkArea& tut) {
  PendingText out;
  out.text = kPendingTranslation;
  // The row is noted before goTop moves away from it and is restored at the end; at the end of the
  // file there is none to return to. The order is not put back.
  uint32_t at = tut.eof() ? 0 : tut.recno();
  tut.setOrder("tnoxsno");
  tut.goTop();
  if (tut.eof()) {
    out.problem = Refusal::notice("ERROR", {"TUTORIAL file is empty. Cannot determine Language code"});
  } else {
    // The language comes from the first row in tag order, whichever tutorial is being edited. On
    // each failure the text stays the main-language placeholder set above.
    double no = tut.get("altlangno").num();
    if (no == 0) {
      out.languageZero = true;
      out.problem = Refusal::notice("ERROR", {"Language code is not defined in TUTORIAL"});
    } else {
      TableUse lang(data, programFolder(vars), "language", WhenMissing::Create, "altlangno");
      if (lang->seek(Value::number(no), true) && lang->get("altlangno").num() == no)
        out.text = std::string(xbase::trimRight(lang->get("pendingmsg").str()));
      else
        out.problem = Refusal::notice("ERROR", {"Record not found in LANGUAGE"});
    }
  }
  if (at) tut.go(at);
  return out;
}

// The box fills one language and a placeholder the other: the fixed English one when the box holds
// the second language, otherwise the text from `pending`.
uint32_t appendStep(xbase::WorkArea& tut, const StepEdit& e, const PendingText& pending) {
  tut.append({{"tutorno", Value::number(e.tutorno)},
              {"stepno", Value::number(e.stepno)},
              {"formcd", Value::text(e.formcd)},
              {"tutortext", Value::text(e.second ? kPendingTranslation : e.text)},
              {"otutortext", Value::text(e.second ? e.text : pending.text)},
              {"leftposn", Value::number(e.left)},
              {"topposn", Value::number(e.top)},
              {"clickdone", Value::logical(e.clickdone)},
              {"donethis", Value::logical(false)},
              {"altlangno", Value::number(e.altlangno)}});
  return tut.recno();
}

// Tutorial, step and language numbers in `e` are not written, so a change cannot move the step
// within the tag.
void changeStep(xbase::WorkArea& tut, uint32_t recno, const StepEdit& e, const PendingText& pending) {
  tut.go(recno);
  std::vector<std::pair<std::string, Value>> change{{e.second ? "otutortext" : "tutortext", Value::text(e.text)},
                                                     {"formcd", Value::text(e.formcd)},
                                                     {"leftposn", Value::number(e.left)},
                                                     {"topposn", Value::number(e.top)},
                                                     {"clickdone", Value::logical(e.clickdone)}};
  if (e.second) {
    // Tests the stored text, so a translation already there is never overwritten by the
    // placeholder.
    if (xbase::trim(tut.get("tutortext").str()).empty())
      change.emplace_back("tutortext", Value::text(kPendingTranslation));
  } else if (xbase::trim(tut.get("otutortext").str()).empty()) {
    // With language number 0 there is no second language to wait for, and the text is left empty.
    change.emplace_back("otutortext", Value::text(pending.languageZero ? std::string() : pending.text));
  }
  tut.replace(change);
}

std::optional<Refusal> insertAfter(xbase::WorkArea& tut, uint32_t recno) {
  std::vector<uint32_t> later = laterSteps(tut, recno);
  if (later.empty()) return Refusal::notice("Warning", {"1. No steps after this step. Insert not necessary"});
  TutorialStep s = readStep(tut, recno);
  // The later steps move first to free the number for the new row. Inserting after step 1 of 1, 2,
  // 3 turns 2 and 3 into 3 and 4, and the copy is then added as 2.
  renumber(tut, later, +1);
  tut.append({{"tutorno", Value::number(s.tutorno)},
              {"stepno", Value::number(s.stepno + 1)},
              {"formcd", Value::text(s.formcd)},
              {"tutortext", Value::text("New")},
              {"otutortext", Value::text(s.otutortext)},
              {"donethis", Value::logical(s.donethis)},
              {"clickdone", Value::logical(s.clickdone)},
              {"leftposn", Value::number(s.leftposn)},
              {"topposn", Value::number(s.topposn)},
              {"altlangno", Value::number(s.altlangno)}});
  return std::nullopt;
}

Deletion deleteStep(xbase::WorkArea& tut, uint32_t recno) {
  Deletion out;
  TutorialStep s = readStep(tut, recno);
  // Collected while the row is still undeleted, because the walk starts from its place in the tag.
  std::vector<uint32_t> later = laterSteps(tut, recno);
  if (later.empty()) {
    out.told.push_back(Refusal::notice("Warning", {"1. Deleting last step"}));
    // Found before the deletion for the same reason; 0 here means that the tutorial has no other
    // step, and it is kept.
    uint32_t before = stepBefore(tut, recno);
    if (before == 0) {
      out.told.push_back(Refusal::notice("Warning", {"2. This is the only step. Not code for this event"}));
      out.currentStep = s.stepno;
      return out;
    }
    tut.go(recno);
    tut.deleteRecord();
    out.deleted = true;
    out.told.push_back(Refusal::notice("Confirmation", {"Last step deleted"}));
    out.currentStep = readStep(tut, before).stepno;
    return out;
  }
  tut.go(recno);
  tut.deleteRecord();
  // Closes the gap: deleting 2 of 1, 2, 3, 4 turns 3 and 4 into 2 and 3, so the current number
  // stays 2 and now names the former step 3.
  renumber(tut, later, -1);
  out.deleted = true;
  out.told.push_back(Refusal::notice("Confirmation", {"Tutorial step deleted"}));
  out.currentStep = s.stepno;
  return out;
}

Closing closeOnStep(xbase::WorkArea& tut, uint32_t recno, bool author) {
  Closing out;
  TutorialStep s = readStep(tut, recno);
  markDone(tut, recno);
  // Set whether or not a row has that number, so after the last step it points one past the end.
  out.stepno = s.stepno + 1;
  // The lookup runs only for an author and moves the table off the closed step, which is why the
  // new row is filled from the copy in `s`.
  if (author && findStep(tut, s.tutorno, s.stepno + 1) == 0) {
    tut.append({{"tutorno", Value::number(s.tutorno)},
                {"stepno", Value::number(s.stepno + 1)},
                {"formcd", Value::text(s.formcd)},
                {"altlangno", Value::number(s.altlangno)}});
    out.appended = true;
  }
  return out;
}

}  // namespace data
