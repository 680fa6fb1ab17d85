// Drives the program from a script instead of a person: for automation and
// for tests that run kr619 as a process. Each line is one action on a control
// found by its name in the topmost screen:
//
//   type NAME TEXT      key presses into a text box
//   clear NAME          empties a text box as the user would (select all, delete)
//   key NAME KEY        one key (Return, Enter, Escape, Tab, Left, Right, Backspace)
//   click NAME          a left click (buttons, text boxes, labels)
//   rightclick NAME     a right click
//   wheel NAME          a turn of the mouse wheel
//   select NAME ROW     selects row ROW (from 1) of a list
//   doubleclick NAME    double-clicks the selected row of a list
//   answer ANSWER       answers the next question: Yes, No, Ok, Cancel, Retry
//   wait MS             lets MS milliseconds pass
//
// Blank lines and lines starting with # are skipped. Message boxes are not
// shown: each is answered from the script (OK boxes need no answer) and
// written to standard output as "BOX <title>|<line>|<line>...".
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>

#include "ui/prompter.h"

namespace start {

class ScriptPrompter : public ui::Prompter {
 public:
  // Messages go to standard output, or to standard error when `toStderr`.
  explicit ScriptPrompter(bool toStderr = false) : toStderr_(toStderr) {}
  void queue(ui::Answer a) { answers_.push_back(a); }
  ui::Answer ask(const ui::Message& m) override;
  void status(const QString& text, ui::StatusMode mode, int ms) override;
  QString openFile(const QString& title, const QString& folder, const QString& filter) override;
  QString chooseFolder(const QString& title, const QString& folder) override;

 private:
  std::deque<ui::Answer> answers_;
  bool toStderr_;
};

class ScriptDriver : public QObject {
  Q_OBJECT
 public:
  // Reads the script; false with `problem` set when it cannot be read or
  // holds an unknown action.
  bool load(const QString& path, QString& problem);
  // Runs the actions one by one from the event loop, also inside modal
  // screens; when they are done and the program is still running, it ends.
  void start(ScriptPrompter& prompter);

 private:
  void step();
  bool perform(const QStringList& words, QString& problem);

  QStringList lines_;
  int next_ = 0;
  ScriptPrompter* prompter_ = nullptr;
};

}  // namespace start
