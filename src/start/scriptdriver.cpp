#include "start/scriptdriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTextStream>
#include <QTimer>
#include <QWheelEvent>
#include <cstdlib>
#include <iostream>

namespace start {

namespace {

void printBox(bool toStderr, const QString& kind, const QString& title, const QStringList& lines) {
  QStringList parts{kind + " " + title};
  parts += lines;
  (toStderr ? std::cerr : std::cout) << parts.join('|').toStdString() << std::endl;
}

// The control named `name` in the topmost screen (the active modal one
// first, then every top-level window).
QWidget* findControl(const QString& name) {
  QList<QWidget*> roots;
  if (QWidget* modal = QApplication::activeModalWidget()) roots << modal;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !roots.contains(w)) roots << w;
  for (QWidget* root : roots) {
    if (root->objectName() == name) return root;
    if (auto* w = root->findChild<QWidget*>(name)) return w;
  }
  return nullptr;
}

Qt::Key keyOf(const QString& k) {
  static const QMap<QString, Qt::Key> keys{{"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter},
                                           {"Escape", Qt::Key_Escape}, {"Tab", Qt::Key_Tab},
                                           {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},
                                           {"Backspace", Qt::Key_Backspace}, {"Home", Qt::Key_Home},
                                           {"End", Qt::Key_End}};
  return keys.value(k, Qt::Key_unknown);
}

void sendKey(QWidget* w, Qt::Key key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

void sendClick(QWidget* w, Qt::MouseButton button) {
  QPointF at = QPointF(w->rect().center());
  QPointF global = QPointF(w->mapToGlobal(w->rect().center()));
  QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

bool answerOf(const QString& word, ui::Answer& a) {
  static const QMap<QString, ui::Answer> answers{{"yes", ui::Answer::Yes},   {"no", ui::Answer::No},
                                                 {"ok", ui::Answer::Ok},     {"cancel", ui::Answer::Cancel},
                                                 {"retry", ui::Answer::Retry}};
  auto it = answers.find(word.toLower());
  if (it == answers.end()) return false;
  a = it.value();
  return true;
}

}  // namespace

ui::Answer ScriptPrompter::ask(const ui::Message& m) {
  printBox(toStderr_, "BOX", m.title, m.lines);
  if (!answers_.empty()) {
    ui::Answer a = answers_.front();
    answers_.pop_front();
    return a;
  }
  if (m.buttons == ui::Buttons::Ok) return ui::Answer::Ok;
  if (m.timeoutMs > 0) return ui::Answer::TimedOut;
  return m.defaultButton;  // an unscripted question takes its default answer
}

void ScriptPrompter::status(const QString& text, ui::StatusMode, int ms) {
  printBox(toStderr_, "STATUS", QString::number(ms), {text});
}

QString ScriptPrompter::openFile(const QString& title, const QString&, const QString&) {
  printBox(toStderr_, "FILEDIALOG", title, {});
  return {};
}

QString ScriptPrompter::chooseFolder(const QString& title, const QString&) {
  printBox(toStderr_, "FOLDERDIALOG", title, {});
  return {};
}

bool ScriptDriver::load(const QString& path, QString& problem) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
    problem = "cannot read the script " + path;
    return false;
  }
  QTextStream in(&f);
  int n = 0;
  static const QStringList actions{"type", "clear", "key", "click", "rightclick", "wheel", "select", "doubleclick", "answer", "wait"};
  while (!in.atEnd()) {
    QString line = in.readLine();
    ++n;
    QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith('#')) continue;
    QString action = t.section(' ', 0, 0);
    if (!actions.contains(action)) {
      problem = path + " line " + QString::number(n) + ": unknown action '" + action + "'";
      return false;
    }
    lines_ << t;
  }
  return true;
}

void ScriptDriver::start(ScriptPrompter& prompter) {
  prompter_ = &prompter;
  // Answers are queued ahead of the action that will ask.
  QTimer::singleShot(0, this, &ScriptDriver::step);
}

void ScriptDriver::step() {
  if (next_ >= lines_.size()) {
    // The script is done: whatever is still open closes as if by its
    // close box, so the program ends as it would for a person.
    QTimer::singleShot(0, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      else QApplication::closeAllWindows();
    });
    QTimer::singleShot(50, this, &ScriptDriver::step);
    return;
  }
  QString line = lines_[next_++];
  static const bool trace = std::getenv("KR619_SCRIPT_TRACE") != nullptr;
  if (trace) std::cerr << "kr619 script: " << line.toStdString() << std::endl;
  QStringList words = line.split(' ');
  int delay = words[0] == "wait" ? words.value(1).toInt() : 0;
  // The next action is due before this one runs: an action that opens a
  // modal screen returns only when that screen closes, and the actions for
  // the screen must run inside it meanwhile.
  QTimer::singleShot(delay, this, &ScriptDriver::step);
  QString problem;
  if (words[0] != "wait" && !perform(words, problem)) {
    std::cerr << "kr619 script: " << line.toStdString() << ": " << problem.toStdString() << std::endl;
    std::exit(3);
  }
}

bool ScriptDriver::perform(const QStringList& words, QString& problem) {
  const QString& action = words[0];
  if (action == "answer") {
    ui::Answer a;
    if (!answerOf(words.value(1), a)) {
      problem = "unknown answer";
      return false;
    }
    prompter_->queue(a);
    return true;
  }
  QWidget* w = findControl(words.value(1));
  if (!w) {
    problem = "no control of that name is showing";
    return false;
  }
  if (action == "type") {
    QString text = words.mid(2).join(' ');
    for (QChar c : text) sendKey(w, Qt::Key_unknown, QString(c));
    return true;
  }
  if (action == "clear") {
    auto* edit = qobject_cast<QLineEdit*>(w);
    if (!edit) {
      problem = "not a text box";
      return false;
    }
    edit->selectAll();
    sendKey(w, Qt::Key_Backspace, QString());
    return true;
  }
  if (action == "key") {
    Qt::Key k = keyOf(words.value(2));
    if (k == Qt::Key_unknown) {
      problem = "unknown key";
      return false;
    }
    sendKey(w, k, (k == Qt::Key_Return || k == Qt::Key_Enter) ? QString("\r") : QString());
    return true;
  }
  if (action == "click") {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) b->click();
    else sendClick(w, Qt::LeftButton);
    return true;
  }
  if (action == "rightclick") {
    sendClick(w, Qt::RightButton);
    return true;
  }
  if (action == "wheel") {
    QPointF at = QPointF(w->rect().center());
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
    return true;
  }
  auto* list = qobject_cast<QListWidget*>(w);
  if (!list) {
    problem = "not a list";
    return false;
  }
  if (action == "select") {
    int row = words.value(2).toInt();
    if (row < 1 || row > list->count()) {
      problem = "no such row";
      return false;
    }
    list->setCurrentRow(row - 1);
    return true;
  }
  if (action == "doubleclick") {
    QListWidgetItem* item = list->currentItem();
    if (!item) {
      problem = "no row is selected";
      return false;
    }
    emit list->itemDoubleClicked(item);
    return true;
  }
  problem = "unknown action";
  return false;
}

}  // namespace start
