#include "ui/scriptedprompter.h"

namespace ui {

Answer ScriptedPrompter::ask(const Message& m) {
  shown_.push_back({Shown::Box, m, StatusMode::Timed, 0, {}});
  if (!answers_.empty()) {
    Answer a = answers_.front();
    answers_.pop_front();
    return a;
  }
  if (m.buttons == Buttons::Ok) return Answer::Ok;
  if (m.timeoutMs > 0) return Answer::TimedOut;
  throw UnscriptedQuestion("unscripted question: " + m.title.toStdString() + ": " + m.text().toStdString());
}

void ScriptedPrompter::status(const QString& text, StatusMode mode, int ms) {
  Message m;
  m.lines = QStringList{text};
  shown_.push_back({Shown::Status, m, mode, ms, {}});
}

QString ScriptedPrompter::openFile(const QString& title, const QString&, const QString&, const DialogLabels& labels) {
  return dialog(Shown::FileDialog, title, labels);
}

QString ScriptedPrompter::chooseFolder(const QString& title, const QString&, const DialogLabels& labels) {
  return dialog(Shown::FolderDialog, title, labels);
}

QString ScriptedPrompter::dialog(Shown::Kind kind, const QString& title, const DialogLabels& labels) {
  Message m;
  m.title = title;
  shown_.push_back({kind, m, StatusMode::Timed, 0, labels});
  if (paths_.empty()) return {};
  QString path = paths_.front();
  paths_.pop_front();
  return path;
}

std::vector<Message> ScriptedPrompter::boxes() const {
  std::vector<Message> r;
  for (const auto& s : shown_)
    if (s.kind == Shown::Box) r.push_back(s.message);
  return r;
}

std::vector<QString> ScriptedPrompter::statuses() const {
  std::vector<QString> r;
  for (const auto& s : shown_)
    if (s.kind == Shown::Status) r.push_back(s.message.lines.value(0));
  return r;
}

const Message& ScriptedPrompter::lastBox() const {
  for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
    if (it->kind == Shown::Box) return it->message;
  throw std::logic_error("no message box was shown");
}

}  // namespace ui
