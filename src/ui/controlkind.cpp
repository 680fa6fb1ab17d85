#include "ui/controlkind.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include "ui/fit.h"

namespace ui {

namespace {

constexpr const char* kImageProperty = "kr619Image";

// The page frame `w` is a page of, or nullptr.
QTabWidget* pageFrameOf(const QWidget* w) {
  auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
  auto* frame = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
  return frame && frame->indexOf(const_cast<QWidget*>(w)) >= 0 ? frame : nullptr;
}

QList<QWidget*> childControls(const QWidget* parent) {
  QList<QWidget*> out;
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && !w->isWindow()) out << w;
  }
  return out;
}

ControlKind groupKind(const QWidget* group) {
  int radios = 0, pushes = 0, others = 0;
  for (QWidget* w : childControls(group)) {
    if (qobject_cast<QRadioButton*>(w)) ++radios;
    else if (qobject_cast<QPushButton*>(w)) ++pushes;
    else ++others;
  }
  if (others == 0 && radios > 0 && pushes == 0) return ControlKind::OptionGroup;
  if (others == 0 && pushes > 0 && radios == 0) return ControlKind::CommandGroup;
  return ControlKind::Container;
}

// The text a caption shows, without its keyboard mnemonic marks.
QString plain(const QString& caption) {
  QString out;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;  // "&&" shows one "&"
    out += caption[i];
  }
  return out;
}

void follow(QWidget* w, const QString& was, const QString& now) {
  if (w && !w->accessibleName().isEmpty() && w->accessibleName() == plain(was)) w->setAccessibleName(plain(now));
}

}  // namespace

ControlKind kindOf(const QWidget* w) {
  if (!w) return ControlKind::Other;
  if (auto* label = qobject_cast<const QLabel*>(w)) {
    if (label->property(kImageProperty).toBool() || (label->text().isEmpty() && !label->pixmap().isNull()))
      return ControlKind::Image;
    return ControlKind::Label;
  }
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)) return ControlKind::TextBox;
  if (qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w)) return ControlKind::EditBox;
  if (qobject_cast<const QComboBox*>(w)) return ControlKind::ComboBox;
  if (qobject_cast<const QTableView*>(w)) return ControlKind::Grid;
  if (qobject_cast<const QListView*>(w)) return ControlKind::ListBox;
  if (qobject_cast<const QRadioButton*>(w)) return ControlKind::OptionButton;
  if (qobject_cast<const QCheckBox*>(w)) return ControlKind::CheckBox;
  if (qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w)) return ControlKind::CommandButton;
  if (qobject_cast<const QTabWidget*>(w)) return ControlKind::PageFrame;
  if (pageFrameOf(w)) return ControlKind::Page;
  if (qobject_cast<const QGroupBox*>(w)) return groupKind(w);
  if (!childControls(w).isEmpty()) return ControlKind::Container;
  return ControlKind::Other;
}

bool hasFont(ControlKind k) {
  switch (k) {
    case ControlKind::TextBox:
    case ControlKind::EditBox:
    case ControlKind::ListBox:
    case ControlKind::ComboBox:
    case ControlKind::Grid:
    case ControlKind::Label:
    case ControlKind::CommandButton:
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
    case ControlKind::Page: return true;
    default: return false;
  }
}

void markAsImage(QLabel* label) { label->setProperty(kImageProperty, true); }

QList<QWidget*> screenControls(const QWidget* screen) {
  // A screen too large for the desktop scrolls its controls: they are still
  // the screen's own.
  QWidget* scrolled = scrolledContents(screen);
  if (!scrolled) return childControls(screen);
  QList<QWidget*> out;
  for (QWidget* w : childControls(screen))
    if (!w->isAncestorOf(scrolled)) out << w;
  return out + childControls(scrolled);
}

QList<QWidget*> pagesOf(const QWidget* pageFrame) {
  QList<QWidget*> out;
  if (auto* frame = qobject_cast<const QTabWidget*>(pageFrame))
    for (int i = 0; i < frame->count(); ++i) out << frame->widget(i);
  return out;
}

QList<QWidget*> controlsOnPage(const QWidget* page) { return childControls(page); }

QList<QAbstractButton*> groupButtons(const QWidget* group) {
  QList<QAbstractButton*> out;
  for (QWidget* w : childControls(group))
    if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b;
  return out;
}

bool hasCaption(const QWidget* w) {
  if (!w) return false;
  if (w->isWindow()) return true;
  switch (kindOf(w)) {
    case ControlKind::Label:
    case ControlKind::CommandButton:
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
    case ControlKind::Page: return true;
    case ControlKind::OptionGroup:
    case ControlKind::CommandGroup:
    case ControlKind::Container: return qobject_cast<const QGroupBox*>(w) != nullptr;
    default: return false;
  }
}

QString captionOf(const QWidget* w) {
  if (!hasCaption(w)) return {};
  if (w->isWindow()) return w->windowTitle();
  if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  if (auto* group = qobject_cast<const QGroupBox*>(w)) return group->title();
  if (QTabWidget* frame = pageFrameOf(w)) return frame->tabText(frame->indexOf(const_cast<QWidget*>(w)));
  return {};
}

void setCaption(QWidget* w, const QString& caption) {
  if (!hasCaption(w)) return;
  QString was = captionOf(w);
  if (w->isWindow()) {
    w->setWindowTitle(caption);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(caption);
    follow(label->buddy(), was, caption);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(caption);
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    group->setTitle(caption);
  } else if (QTabWidget* frame = pageFrameOf(w)) {
    frame->setTabText(frame->indexOf(w), caption);
  }
  follow(w, was, caption);
}

}  // namespace ui
