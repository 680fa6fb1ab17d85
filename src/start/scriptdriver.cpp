#include "start/scriptdriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <cstdlib>
#include <iostream>

#include "start/textfile.h"

namespace start {

namespace {

void printBox(bool toStderr, const QString& kind, const QString& title, const QStringList& lines) {
  QStringList parts{kind + " " + title};
  parts += lines;
  (toStderr ? std::cerr : std::cout) << parts.join('|').toStdString() << std::endl;
}

QString screenName(QWidget* screen) {
  return screen->objectName().isEmpty() ? screen->windowTitle() : screen->objectName();
}

// The control named `name` on `screen` as a person sees it: showing, and
// part of that window rather than of another window it owns.
QWidget* findControl(QWidget* screen, const QString& name, QString& problem) {
  if (screen->objectName() == name) return screen;
  bool hidden = false;
  for (QWidget* w : screen->findChildren<QWidget*>(name)) {
    if (w->window() != screen) continue;
    if (w->isVisibleTo(screen)) return w;
    hidden = true;
  }
  problem = "no control '" + name + "' " + (hidden ? "is showing " : "") + "on the topmost screen " + screenName(screen);
  return nullptr;
}

Qt::Key qtKey(ScriptKey k) {
  switch (k) {
    case ScriptKey::Return: return Qt::Key_Return;
    case ScriptKey::Enter: return Qt::Key_Enter;
    case ScriptKey::Escape: return Qt::Key_Escape;
    case ScriptKey::Tab: return Qt::Key_Tab;
    case ScriptKey::Left: return Qt::Key_Left;
    case ScriptKey::Right: return Qt::Key_Right;
    case ScriptKey::Up: return Qt::Key_Up;
    case ScriptKey::Down: return Qt::Key_Down;
    case ScriptKey::Space: return Qt::Key_Space;
    case ScriptKey::F1: return Qt::Key_F1;
    case ScriptKey::Backspace: return Qt::Key_Backspace;
    case ScriptKey::Home: return Qt::Key_Home;
    case ScriptKey::End: return Qt::Key_End;
  }
  return Qt::Key_unknown;
}

ui::Answer uiAnswer(ScriptAnswer a) {
  switch (a) {
    case ScriptAnswer::Yes: return ui::Answer::Yes;
    case ScriptAnswer::No: return ui::Answer::No;
    case ScriptAnswer::Ok: return ui::Answer::Ok;
    case ScriptAnswer::Cancel: return ui::Answer::Cancel;
    case ScriptAnswer::Retry: return ui::Answer::Retry;
  }
  return ui::Answer::Ok;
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

QString ScriptPrompter::openFile(const QString& title, const QString&, const QString&, const ui::DialogLabels&) {
  printBox(toStderr_, "FILEDIALOG", title, {});
  return {};
}

QString ScriptPrompter::chooseFolder(const QString& title, const QString&, const ui::DialogLabels&) {
  printBox(toStderr_, "FOLDERDIALOG", title, {});
  return {};
}

bool ScriptDriver::load(const QString& path, QString& problem) {
  std::string text, why;
  source_ = path.toStdString();
  if (!readTextFile(source_, "script", text, why) || !parseScript(text, source_, steps_, why)) {
    problem = QString::fromStdString(why);
    return false;
  }
  return true;
}

void ScriptDriver::start(ScriptPrompter& prompter) {
  prompter_ = &prompter;
  // Answers are queued ahead of the action that will ask.
  QTimer::singleShot(0, this, &ScriptDriver::step);
}

QWidget* ScriptDriver::topmostScreen() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  QWidget* active = QApplication::activeWindow();
  if (active && active->isVisible()) return active;
  QWidget* only = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || !w->isWindow() || (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog))
      continue;
    if (only) return nullptr;  // several and none active: no telling which
    only = w;
  }
  return only;
}

void ScriptDriver::step() {
  if (next_ >= steps_.size()) {
    // The script is done: whatever is still open closes as if by its
    // close box, so the program ends as it would for a person.
    QTimer::singleShot(0, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      else QApplication::closeAllWindows();
    });
    QTimer::singleShot(50, this, &ScriptDriver::step);
    return;
  }
  const ScriptStep& s = steps_[next_++];
  static const bool trace = std::getenv("KR619_SCRIPT_TRACE") != nullptr;
  if (trace) std::cerr << "kr619 script: " << s.text << std::endl;
  int delay = s.action == ScriptAction::Wait ? s.number : 0;
  // The next action is due before this one runs: an action that opens a
  // modal screen returns only when that screen closes, and the actions for
  // the screen must run inside it meanwhile.
  QTimer::singleShot(delay, this, &ScriptDriver::step);
  QString problem;
  if (s.action != ScriptAction::Wait && !perform(s, problem)) {
    std::cerr << "kr619 script: " << source_ << " line " << s.line << ": " << s.text << ": "
              << problem.toStdString() << std::endl;
    if (exit_) exit_(kScriptErrorStatus);
    std::exit(kScriptErrorStatus);
  }
}

bool ScriptDriver::perform(const ScriptStep& s, QString& problem) {
  if (s.action == ScriptAction::Answer) {
    prompter_->queue(uiAnswer(s.answer));
    return true;
  }
  QWidget* screen = topmostScreen();
  if (!screen) {
    problem = "no screen is showing";
    return false;
  }
  QWidget* w = findControl(screen, QString::fromStdString(s.control), problem);
  if (!w) return false;
  switch (s.action) {
    case ScriptAction::Type:
      for (QChar c : QString::fromStdString(s.typed)) sendKey(w, Qt::Key_unknown, QString(c));
      return true;
    case ScriptAction::Clear: {
      auto* edit = qobject_cast<QLineEdit*>(w);
      if (!edit) {
        problem = "not a text box";
        return false;
      }
      edit->selectAll();
      sendKey(w, Qt::Key_Backspace, QString());
      return true;
    }
    case ScriptAction::Key: {
      // A person presses a key in the control that has the focus.
      if (w != screen && screen->focusWidget() != w) w->setFocus(Qt::OtherFocusReason);
      Qt::Key k = qtKey(s.key);
      QString text = (k == Qt::Key_Return || k == Qt::Key_Enter) ? QString("\r") : k == Qt::Key_Space ? QString(" ") : QString();
      sendKey(w, k, text);
      return true;
    }
    case ScriptAction::Click:
      if (auto* b = qobject_cast<QAbstractButton*>(w)) b->click();
      else sendClick(w, Qt::LeftButton);
      return true;
    case ScriptAction::RightClick: sendClick(w, Qt::RightButton); return true;
    case ScriptAction::Wheel: {
      QPointF at = QPointF(w->rect().center());
      QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
      QApplication::sendEvent(w, &e);
      return true;
    }
    case ScriptAction::Move:
    case ScriptAction::Resize:
    case ScriptAction::Where:
      if (w != screen) {
        problem = "'" + w->objectName() + "' is not the screen";
        return false;
      }
      if (s.action == ScriptAction::Move) screen->move(s.number, s.number2);
      else if (s.action == ScriptAction::Resize) screen->resize(s.number, s.number2);
      else
        std::cout << "WHERE " << screenName(screen).toStdString() << " " << screen->x() << " " << screen->y() << " "
                  << screen->width() << " " << screen->height() << std::endl;
      return true;
    case ScriptAction::Select:
    case ScriptAction::DoubleClick: break;
    case ScriptAction::Answer:
    case ScriptAction::Wait: return true;
  }
  auto* list = qobject_cast<QListWidget*>(w);
  if (!list) {
    problem = "'" + w->objectName() + "' is not a list";
    return false;
  }
  if (s.action == ScriptAction::Select) {
    if (s.number > list->count()) {
      problem = "the list '" + w->objectName() + "' has no row " + QString::number(s.number);
      return false;
    }
    list->setCurrentRow(s.number - 1);
    return true;
  }
  QListWidgetItem* item = list->currentItem();
  if (!item) {
    problem = "no row of '" + w->objectName() + "' is selected";
    return false;
  }
  emit list->itemDoubleClicked(item);
  return true;
}

}  // namespace start
