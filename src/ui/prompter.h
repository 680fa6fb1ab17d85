// Everything the program asks or tells the user goes through a Prompter:
// message boxes, transient status windows, and file and folder dialogs. The
// Qt implementation shows real windows; the scripted one answers from a
// script and records what was shown, for tests.
#pragma once

#include <QString>
#include <QStringList>

namespace ui {

enum class Icon { None, Exclamation, Question, Stop, Information };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry, TimedOut };

struct Message {
  Icon icon = Icon::None;
  QString title;
  QStringList lines;          // shown one per line; an empty string is a blank line
  Buttons buttons = Buttons::Ok;
  Answer defaultButton = Answer::Ok;
  int timeoutMs = 0;          // > 0: the box closes by itself after this long

  QString text() const { return lines.join('\n'); }
};

// Texts a file or folder dialog shows in place of its own; an empty one
// leaves the dialog's own text.
struct DialogLabels {
  QString fileName = {};  // the caption of the file-name box
  QString accept = {};    // the button that takes the choice
  QString text = {};      // a line the dialog shows above its folders
};

// How a transient status window goes away.
enum class StatusMode {
  Timed,        // disappears after the given time; the caller waits for it
  NoWait,       // appears and the caller goes on at once; it goes after the time
  WaitForKey,   // stays until the user presses a key or clicks
  TimedOrKey,   // as Timed, but a key press or a click ends it sooner
};

class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual Answer ask(const Message& m) = 0;
  virtual void status(const QString& text, StatusMode mode, int ms) = 0;
  // Empty when the user cancels.
  virtual QString openFile(const QString& title, const QString& folder, const QString& filter,
                           const DialogLabels& labels = {}) = 0;
  virtual QString chooseFolder(const QString& title, const QString& folder, const DialogLabels& labels = {}) = 0;

  // Shorthands for the common boxes.
  void tell(Icon icon, const QString& title, const QStringList& lines) { ask({icon, title, lines, Buttons::Ok, Answer::Ok, 0}); }
  bool confirm(Icon icon, const QString& title, const QStringList& lines, Answer defaultButton) {
    return ask({icon, title, lines, Buttons::YesNo, defaultButton, 0}) == Answer::Yes;
  }
};

}  // namespace ui
