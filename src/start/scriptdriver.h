// Drives the program from a script instead of a person: for automation and
// for tests that run kr619 as a process. Each line is one action on a control
// found by its name in the topmost screen (the innermost modal one), and in
// no screen beneath it:
//
//   type NAME TEXT      key presses into a text box
//   clear NAME          empties a text box as the user would (select all, delete)
//   key NAME KEY        one key in the control, which takes the focus first (Return,
//                       Enter, Escape, Tab, Left, Right, Up, Down, Backspace, Home, End,
//                       Space, F1)
//   click NAME          a left click (buttons, text boxes, labels)
//   rightclick NAME     a right click
//   wheel NAME          a turn of the mouse wheel
//   select NAME ROW     selects row ROW (from 1) of a list
//   doubleclick NAME    double-clicks the selected row of a list
//   answer ANSWER       answers the next question: Yes, No, Ok, Cancel, Retry
//   wait MS             lets MS milliseconds pass
//   move SCREEN X Y     moves the topmost screen, as dragging its title bar does
//   resize SCREEN W H   resizes it, as dragging its corner does
//   where SCREEN        writes "WHERE SCREEN X Y W H": its outer top-left corner
//                       on the desktop and its inner size
//
// Blank lines and lines starting with # are skipped; the whole script is
// checked before it starts (scriptparse.h). A step that cannot be done (no
// such control showing on the topmost screen, not a list, no such row)
// stops the run with status 3 and a message naming the script's line, the
// control and the screen, before anything of that step is done. Message
// boxes are not shown: each is answered from the script (OK boxes need no
// answer) and written to standard output as "BOX <title>|<line>|<line>...".
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "start/scriptparse.h"
#include "ui/prompter.h"

class QWidget;

namespace start {

class ScriptPrompter : public ui::Prompter {
 public:
  // Messages go to standard output, or to standard error when `toStderr`.
  explicit ScriptPrompter(bool toStderr = false) : toStderr_(toStderr) {}
  void queue(ui::Answer a) { answers_.push_back(a); }
  ui::Answer ask(const ui::Message& m) override;
  void status(const QString& text, ui::StatusMode mode, int ms) override;
  QString openFile(const QString& title, const QString& folder, const QString& filter,
                   const ui::DialogLabels& labels = {}) override;
  QString chooseFolder(const QString& title, const QString& folder, const ui::DialogLabels& labels = {}) override;

 private:
  std::deque<ui::Answer> answers_;
  bool toStderr_;
};

// The exit status of a run whose script stopped on a step it could not do.
constexpr int kScriptErrorStatus = 3;

class ScriptDriver : public QObject {
  Q_OBJECT
 public:
  // Reads the script; false with `problem` set when it cannot be read or
  // a line is not a well-formed action.
  bool load(const QString& path, QString& problem);
  // How the run ends when a step fails: given the exit status, it must not
  // return (the program's own end, which removes its work files). Without
  // one, std::exit.
  void setExit(std::function<void(int)> exit) { exit_ = std::move(exit); }
  // Runs the actions one by one from the event loop, also inside modal
  // screens; when they are done and the program is still running, it ends.
  void start(ScriptPrompter& prompter);

  // The screen a person would be working in: the innermost modal screen,
  // else the active window, else the only window showing.
  static QWidget* topmostScreen();

 private:
  void step();
  bool perform(const ScriptStep& s, QString& problem);

  std::string source_;
  std::vector<ScriptStep> steps_;
  size_t next_ = 0;
  ScriptPrompter* prompter_ = nullptr;
  std::function<void(int)> exit_;
};

}  // namespace start
