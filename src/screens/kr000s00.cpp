#include "screens/kr000s00.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/accessible.h"
#include "ui/named.h"
#include "ui/vars.h"

namespace kr000 {

namespace {

QLabel* centred(QLabel* l) {
  l->setAlignment(Qt::AlignCenter);
  return l;
}

}  // namespace

KR000S00::KR000S00(const session::Store& vars, QWidget* parent) : QDialog(parent) {
  setObjectName("KR000S00");
  setWindowTitle("System shutdown screen  -  KR000S00");
  // Movable, with a close box and neither minimise nor maximise.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setModal(true);

  mesage_ = ui::named(new QTextBrowser(this), "Mesage");
  mesage_->setReadOnly(true);
  mesage_->setOpenExternalLinks(true);
  mesage_->setTabChangesFocus(false);
  mesage_->setTabStopDistance(8 * mesage_->fontMetrics().horizontalAdvance(' '));
  mesage_->setHtml(linkedHtml(ui::vars::text(vars, "mesage")));
  ui::describe(mesage_, "What went wrong");

  exit_ = ui::button("cmdExit", "EXIT", this);
  exit_->setDefault(true);
  // The close box does the same: both end the window.
  connect(exit_, &QPushButton::clicked, this, &QDialog::close);

  auto* box = new QVBoxLayout(this);
  box->addWidget(mesage_, 1);
  box->addWidget(centred(ui::label("Label1", "Please click the EXIT button", this)));
  box->addWidget(centred(ui::label("Label2", "(Data files are safe)", this)));
  box->addWidget(centred(ui::label("Label3", "and start again", this)));
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(exit_);
  row->addStretch();
  box->addLayout(row);
  resize(480, 360);
}

void KR000S00::showModal(const session::Store& vars) {
  KR000S00 w(vars);
  w.exec();
}

void KR000S00::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (centred_) return;
  centred_ = true;
  centreOnScreen();
}

void KR000S00::centreOnScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect area = screen->availableGeometry();
  QRect frame = frameGeometry();
  frame.moveCenter(area.center());
  move(frame.topLeft());
}

QString KR000S00::linkedHtml(const QString& given) {
  // Stored texts break their lines with CR LF or CR alone.
  QString text = given;
  text.replace("\r\n", "\n").replace('\r', '\n');
  static const QRegularExpression address(R"((?:https?://|ftp://|www\.)[^\s<>"']+)",
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression trailing(R"([.,;:!?)\]]+$)");
  QString html;
  qsizetype at = 0;
  for (auto it = address.globalMatch(text); it.hasNext();) {
    QRegularExpressionMatch m = it.next();
    QString url = m.captured();
    // Punctuation that ends a sentence is not part of the address.
    url.remove(trailing);
    if (url.isEmpty()) continue;
    html += text.mid(at, m.capturedStart() - at).toHtmlEscaped();
    QString href = url.startsWith("www.", Qt::CaseInsensitive) ? "http://" + url : url;
    html += "<a href=\"" + href.toHtmlEscaped() + "\">" + url.toHtmlEscaped() + "</a>";
    at = m.capturedStart() + url.size();
  }
  html += text.mid(at).toHtmlEscaped();
  return "<div style=\"white-space: pre-wrap\">" + html + "</div>";
}

}  // namespace kr000
