#include "ui/qtprompter.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {

namespace {

QMessageBox::Icon toQt(Icon i) {
  switch (i) {
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Stop: return QMessageBox::Critical;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton toQt(Answer a) {
  switch (a) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::TimedOut: break;
  }
  return QMessageBox::NoButton;
}

QMessageBox::StandardButtons buttonsOf(Buttons b) {
  switch (b) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

Answer fromQt(int b) {
  switch (b) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    default: return Answer::Cancel;
  }
}

QString iconName(Icon i) {
  switch (i) {
    case Icon::Exclamation: return "Warning";
    case Icon::Question: return "Question";
    case Icon::Stop: return "Stop";
    case Icon::Information: return "Information";
    case Icon::None: break;
  }
  return {};
}

// The widest line the box may hold unbroken: Qt's message box grows no
// wider than its screen less 480 pixels (the whole screen up to 1024),
// and never beyond 1000; the picture and the margins take their part.
int widestLine(const QMessageBox& box) {
  QScreen* screen = box.screen() ? box.screen() : QApplication::primaryScreen();
  int width = screen ? screen->availableGeometry().width() : 1280;
  int limit = width <= 1024 ? width : std::min(width - 480, 1000);
  return limit - 120;
}

// Qt wraps a message past 500 pixels, in the middle of a sentence: the
// text is given the width of its widest line, so that each line the
// message was written in stays one line where the screen allows.
void keepLinesWhole(QMessageBox& box, const QStringList& lines) {
  auto* text = box.findChild<QLabel*>("qt_msgbox_label");
  if (!text) return;
  QFontMetrics metrics(text->font());
  int widest = 0;
  for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
  text->setMinimumWidth(std::min(widest + metrics.averageCharWidth(), widestLine(box)));
}

// A borderless note that goes when its time is up, or on a key or click.
class StatusWindow : public QDialog {
 public:
  StatusWindow(QWidget* parent, const QString& text, bool closeOnInput) : QDialog(parent), closeOnInput_(closeOnInput) {
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(text, this);
    label->setObjectName("statusText");
    label->setMargin(12);
    layout->addWidget(label);
    // Dark text on the pale note, whatever the palette's text colour.
    setStyleSheet("QDialog { background: #ffffe1; border: 1px solid #808080; } QLabel { color: #000000; }");
  }

 protected:
  void keyPressEvent(QKeyEvent*) override {
    if (closeOnInput_) close();
  }
  void mousePressEvent(QMouseEvent*) override {
    if (closeOnInput_) close();
  }

 private:
  bool closeOnInput_;
};

}  // namespace

Answer QtPrompter::ask(const Message& m) {
  QMessageBox box(toQt(m.icon), m.title, QString(), buttonsOf(m.buttons), parent_);
  // Texts come from the tables too: shown as written, never as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(m.text());
  box.setDefaultButton(toQt(m.defaultButton));
  keepLinesWhole(box, m.lines);
  if (auto* picture = box.findChild<QLabel*>("qt_msgboxex_icon_label")) picture->setAccessibleName(iconName(m.icon));
  bool timedOut = false;
  if (m.timeoutMs > 0) {
    QTimer::singleShot(m.timeoutMs, &box, [&] {
      timedOut = true;
      box.done(QMessageBox::Cancel);
    });
  }
  int r = box.exec();
  if (timedOut) return Answer::TimedOut;
  return fromQt(r);
}

void QtPrompter::status(const QString& text, StatusMode mode, int ms) {
  auto* w = new StatusWindow(parent_, text, mode == StatusMode::WaitForKey || mode == StatusMode::TimedOrKey);
  w->adjustSize();
  QWidget* anchor = parent_ ? parent_->window() : nullptr;
  QRect area = anchor ? anchor->frameGeometry() : QApplication::primaryScreen()->availableGeometry();
  w->move(area.center() - w->rect().center());
  switch (mode) {
    case StatusMode::WaitForKey:
      w->setModal(true);
      w->exec();
      return;
    case StatusMode::TimedOrKey:
      w->setModal(true);
      QTimer::singleShot(ms > 0 ? ms : 2000, w, &QWidget::close);
      w->exec();
      return;
    case StatusMode::NoWait:
      w->show();
      QTimer::singleShot(ms > 0 ? ms : 2000, w, &QWidget::close);
      return;
    case StatusMode::Timed: {
      w->show();
      QEventLoop loop;
      QTimer::singleShot(ms > 0 ? ms : 2000, &loop, &QEventLoop::quit);
      loop.exec(QEventLoop::ExcludeUserInputEvents);
      w->close();
      return;
    }
  }
}

namespace {

// The texts given, in place of the dialog's own.
void applyLabels(QFileDialog& d, const DialogLabels& labels) {
  if (!labels.fileName.isEmpty()) d.setLabelText(QFileDialog::FileName, labels.fileName);
  if (!labels.accept.isEmpty()) d.setLabelText(QFileDialog::Accept, labels.accept);
  if (!labels.text.isEmpty()) d.setLabelText(QFileDialog::LookIn, labels.text);
}

QString chosen(QFileDialog& d) { return d.exec() == QDialog::Accepted ? d.selectedFiles().value(0) : QString(); }

}  // namespace

QString QtPrompter::openFile(const QString& title, const QString& folder, const QString& filter,
                             const DialogLabels& labels) {
  if (labels.fileName.isEmpty() && labels.accept.isEmpty() && labels.text.isEmpty())
    return QFileDialog::getOpenFileName(parent_, title, folder, filter);
  QFileDialog d(parent_, title, folder, filter);
  d.setObjectName("openFileDialog");
  d.setAcceptMode(QFileDialog::AcceptOpen);
  d.setFileMode(QFileDialog::ExistingFile);
  // The window system's own dialog shows no line of text of ours.
  if (!labels.text.isEmpty()) d.setOption(QFileDialog::DontUseNativeDialog);
  applyLabels(d, labels);
  return chosen(d);
}

QString QtPrompter::chooseFolder(const QString& title, const QString& folder, const DialogLabels& labels) {
  if (labels.fileName.isEmpty() && labels.accept.isEmpty() && labels.text.isEmpty())
    return QFileDialog::getExistingDirectory(parent_, title, folder);
  QFileDialog d(parent_, title, folder);
  d.setObjectName("chooseFolderDialog");
  d.setAcceptMode(QFileDialog::AcceptOpen);
  d.setFileMode(QFileDialog::Directory);
  d.setOption(QFileDialog::ShowDirsOnly);
  if (!labels.text.isEmpty()) d.setOption(QFileDialog::DontUseNativeDialog);
  applyLabels(d, labels);
  return chosen(d);
}

}  // namespace ui
