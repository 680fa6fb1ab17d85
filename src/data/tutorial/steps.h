// The steps of a tutorial in `tutorial` (tag tnoxsno: tutorial number, then
// step number), as the tutorial window walks, shows and edits them. Every
// routine works on the table the program keeps open under its own name
// while a tutorial is primed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/refusal.h"

namespace session { class Store; }
namespace xbase {
class DataSession;
class WorkArea;
}  // namespace xbase

namespace data {

inline constexpr const char* kPendingTranslation = "Pending Translation";

struct TutorialStep {
  uint32_t recno = 0;
  double tutorno = 0;
  double stepno = 0;
  std::string formcd;
  std::string tutortext, otutortext;
  bool donethis = false;
  bool clickdone = false;
  double leftposn = 0, topposn = 0;
  double altlangno = 0;
};

// A step belongs to `screen` when the screen's name begins with the step's
// code (compared in capitals without surrounding blanks): a shorter code
// covers every screen it begins, an empty one every screen.
bool stepBelongsTo(const std::string& stepCode, const std::string& screen);
// The other way round, for the next-screen box: the code begins with the
// screen's name.
bool stepCodeIsScreen(const std::string& stepCode, const std::string& screen);

// The table, opened from `folder` when it is not open (and made empty there
// when the folder has none), in tag tnoxsno.
xbase::WorkArea& openTutorialTable(xbase::DataSession& data, const std::filesystem::path& folder);
// The same from the program folder (`progspath`).
xbase::WorkArea& tutorialTable(session::Store& vars, xbase::DataSession& data);

// The row of step `stepno` of tutorial `tutorno`; 0 when there is none.
uint32_t findStep(xbase::WorkArea& tut, double tutorno, double stepno);
TutorialStep readStep(xbase::WorkArea& tut, uint32_t recno);
// The step after (or before) `recno` when it is one of the same tutorial; 0
// otherwise.
uint32_t stepAfter(xbase::WorkArea& tut, uint32_t recno);
uint32_t stepBefore(xbase::WorkArea& tut, uint32_t recno);

struct TutorialOpening {
  uint32_t shown = 0;                // the step to show; 0 when none
  std::optional<Refusal> warning;    // why the window stays on the step
};

// Opening the window from `screen` on the current step: a step of another
// screen moves on to the next when that one is the calling screen's (the
// current one is marked done), and otherwise says why it stays.
TutorialOpening openTutorialAt(xbase::WorkArea& tut, double tutorno, double stepno, const std::string& screen);

// "None", "Same" or the next step's screen code.
std::string nextScreenText(xbase::WorkArea& tut, uint32_t shown, const std::string& screen);

// The steps of the tutorial numbered below `stepno`, each as its number in
// three places, a blank and the first 50 characters of its text; "None"
// when there are none.
std::vector<std::string> doneSteps(xbase::WorkArea& tut, double tutorno, double stepno, bool second);

void markDone(xbase::WorkArea& tut, uint32_t recno);

// The second-language pending text for new tutorial texts: the language of
// the table's first row looked up in `language`. `problem` tells why it
// could not be found; `languageZero` when that row's language number is 0.
struct PendingText {
  std::string text;
  std::optional<Refusal> problem;
  bool languageZero = false;
};
PendingText tutorialPendingText(session::Store& vars, xbase::DataSession& data, xbase::WorkArea& tut);

struct StepEdit {
  double tutorno = 0, stepno = 0, altlangno = 0;
  std::string formcd;
  std::string text;      // the text box
  bool second = false;   // the box holds the second-language text
  bool clickdone = false;
  double left = 0, top = 0;
};

// Add: appends the step; returns its row. `pending` is the second text of a
// main-language step.
uint32_t appendStep(xbase::WorkArea& tut, const StepEdit& e, const PendingText& pending);
// Up: writes the box into the text of its language and the rest into the
// shown step; an empty other text gets the pending text.
void changeStep(xbase::WorkArea& tut, uint32_t recno, const StepEdit& e, const PendingText& pending);

// Ins: a copy of `recno` (main text "New") as the next step, the later steps
// moved up by one. Refused when `recno` is the tutorial's last step.
std::optional<Refusal> insertAfter(xbase::WorkArea& tut, uint32_t recno);

struct Deletion {
  std::vector<Refusal> told;  // shown in this order
  bool deleted = false;       // false: the only step of a tutorial stays
  double currentStep = 0;     // the step that is current afterwards
};
// Del: marks `recno` deleted and moves the later steps down by one; the
// step that took its number (or, for the last step, the one before) is
// current afterwards.
Deletion deleteStep(xbase::WorkArea& tut, uint32_t recno);

// Close on a step that carries the auto-done flag: marks it done and gives
// the next step number; in author mode, when the tutorial has no such step,
// appends an empty one for the author to fill (`appended`).
struct Closing {
  std::optional<double> stepno;
  bool appended = false;
};
Closing closeOnStep(xbase::WorkArea& tut, uint32_t recno, bool author);

// Renders `text` for a one-line list: line breaks as blanks, cut to `n`
// characters (not bytes).
std::string firstCharacters(const std::string& text, size_t n);

}  // namespace data
