// A Prompter for tests: answers come from a script, and every box and
// status window shown is recorded with its exact texts.
#pragma once

#include <deque>
#include <stdexcept>
#include <vector>

#include "ui/prompter.h"

namespace ui {

class ScriptedPrompter : public Prompter {
 public:
  struct Shown {
    enum Kind { Box, Status, FileDialog, FolderDialog } kind;
    Message message;        // for Box; Status puts its text in lines[0]
    StatusMode statusMode = StatusMode::Timed;
    int statusMs = 0;
    DialogLabels labels;    // for FileDialog and FolderDialog
  };

  // The next box is answered with `a`. Boxes with only an OK button need no
  // script: they are answered OK (or the default button). File and folder
  // dialogs are cancelled unless a path is scripted for them.
  void script(Answer a) { answers_.push_back(a); }
  // The next file or folder dialog chooses `path`.
  void scriptPath(const QString& path) { paths_.push_back(path); }

  Answer ask(const Message& m) override;
  void status(const QString& text, StatusMode mode, int ms) override;
  QString openFile(const QString& title, const QString& folder, const QString& filter,
                   const DialogLabels& labels = {}) override;
  QString chooseFolder(const QString& title, const QString& folder, const DialogLabels& labels = {}) override;

  const std::vector<Shown>& shown() const { return shown_; }
  std::vector<Message> boxes() const;
  std::vector<QString> statuses() const;
  const Message& lastBox() const;
  void clear() {
    shown_.clear();
    answers_.clear();
    paths_.clear();
  }

 private:
  // Records a file or folder dialog; its scripted path, or cancelled.
  QString dialog(Shown::Kind kind, const QString& title, const DialogLabels& labels);

  std::deque<Answer> answers_;
  std::deque<QString> paths_;
  std::vector<Shown> shown_;
};

// Thrown when a question is asked that the test did not script.
struct UnscriptedQuestion : std::logic_error {
  using std::logic_error::logic_error;
};

}  // namespace ui
