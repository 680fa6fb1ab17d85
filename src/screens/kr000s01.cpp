/*
 * Shows the help text filed under one call code and lets it be edited, saved and printed.
 * Construction only builds the controls; onInit then reads the session, opens the record into
 * opening_, decides whether the user may edit and what the first box holds, and places the boxes.
 * The save and print handlers take the text back from the boxes, bring its line breaks to the
 * stored form and hand it to v6common. opening_ is kept after onInit because an author's save
 * passes its pendingmsg on.
 */
#include "screens/kr000s01.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/v6common/help/getmesg.h"
#include "screens/kr000r01.h"
#include "session/store.h"
#include "ui/accessible.h"
#include "ui/controlkind.h"
#include "ui/dispatcher.h"
#include "ui/named.h"
#include "ui/prompter.h"
#include "ui/qtreportwriter.h"
#include "ui/vars.h"
#include "xbase/datasession.h"

namespace kr000 {

using ui::Icon;

// Splits the width by an integer half and leaves a small gap in the middle. For a width of 601 h
// is 300, so the first box runs from 3 to 300 and the second from 302 to 599. Alone, the first box
// runs from 3 to 599, and the second keeps the struct's defaults: no width and not shown.
HelpBoxesGeometry helpBoxesGeometry(int width, bool sideBySide) {
  HelpBoxesGeometry g;
  if (sideBySide) {
    int h = width / 2;
    g.firstX = 3;
    g.firstWidth = h - 3;
    g.secondX = h + 2;
    g.secondWidth = h - 3;
    g.secondShown = true;
  } else {
    g.firstX = 3;
    g.firstWidth = width - 5;
  }
  return g;
}

// Brings the breaks down to LF before turning them into CR LF. Without the first step a break that
// is already CR LF would get a second CR; with it, mixed text such as a, CR LF, b, LF, c comes out
// with two equal CR LF breaks.
std::string storedText(const QString& shown) {
  QString t = shown;
  t.replace("\r\n", "\n");
  t.replace('\n', "\r\n");
  return t.toStdString();
}

KR000S01::KR000S01(ui::Context& ctx, QWidget* parent) : ui::Form(ctx, "KR000S01", parent) { build(); }

void KR000S01::build() {
  setWindowTitle(kCaption);
  auto* layout = new QVBoxLayout(this);
  // The boxes are placed by the window's width (layBoxes), over a space
  // the layout keeps for them edge to edge; they stay controls of the
  // window itself, for fonts and captions.
  layout->setContentsMargins(0, 6, 0, 6);
  boxes_ = new QWidget(this);
  boxes_->setObjectName("boxes");
  boxes_->setMinimumSize(560, 260);
  boxes_->setFocusPolicy(Qt::NoFocus);
  // boxes_ holds no text itself. The layout moves and sizes it, and the event filter passes those
  // changes on to the two message boxes, which are in no layout.
  boxes_->installEventFilter(this);
  mesage_ = new LinkBox("Mesage", this);
  oMesage_ = new LinkBox("oMesage", this);
  oMesage_->setEditable(true);
  ui::describe(mesage_, "Help text");
  ui::describe(oMesage_, "Translation", "The text in the second language; type the translation and save it");
  layout->addWidget(boxes_, 1);

  // Each save stands under the box it saves: the author's under the first,
  // the translator's under the second, so the two "Save Changes" are not
  // mistaken for each other.
  auto* saves = new QHBoxLayout;
  saves->setContentsMargins(3, 0, 3, 0);
  saves->setSpacing(5);
  masterEdit_ = ui::button("masterEdit", "Save Changes", this);
  change2_ = ui::button("cmdChange2", "Save Changes", this);
  change2_->setAccessibleDescription("Saves the translation in the box on the right");
  auto* firstHalf = new QHBoxLayout;
  firstHalf->addWidget(masterEdit_);
  firstHalf->addStretch();
  auto* secondHalf = new QHBoxLayout;
  secondHalf->addWidget(change2_);
  secondHalf->addStretch();
  saves->addLayout(firstHalf, 1);
  saves->addLayout(secondHalf, 1);
  layout->addLayout(saves);

  auto* inner = new QVBoxLayout;
  inner->setContentsMargins(9, 0, 9, 0);
  uglink_ = ui::named(new QLabel(this), "uglink");
  uglink_->setTextFormat(Qt::RichText);
  // With external links on, QLabel would open the address itself and not emit linkActivated, so
  // the handler below would not run.
  uglink_->setOpenExternalLinks(false);
  uglink_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard |
                                   Qt::TextSelectableByMouse);
  // Must follow the interaction flags: allowing links by keyboard makes QLabel set its own focus
  // policy, which would replace this one.
  uglink_->setFocusPolicy(Qt::TabFocus);
  connect(uglink_, &QLabel::linkActivated, this, [](const QString& link) { openAddress(QUrl(link)); });
  inner->addWidget(uglink_);

  print_ = ui::button("cmdPRINT", "Print", this);
  cancel_ = ui::button("cmdCancel", "Cancel", this);
  addFootRow(inner, {print_, cancel_});
  layout->addLayout(inner);
  // Each call puts its second control right behind its first, so the pairs are given from front to
  // back and build one chain.
  setTabOrder(mesage_, oMesage_);
  setTabOrder(oMesage_, masterEdit_);
  setTabOrder(masterEdit_, change2_);
  setTabOrder(change2_, uglink_);

  connectHandler(masterEdit_, &QPushButton::clicked, "masterEdit.Click", &KR000S01::masterEditClick);
  connectHandler(change2_, &QPushButton::clicked, "cmdChange2.Click", &KR000S01::change2Click);
  connectHandler(print_, &QPushButton::clicked, "cmdPRINT.Click", &KR000S01::printClick);
  connectHandler(cancel_, &QPushButton::clicked, "cmdCancel.Click", [this] { close(); });
}

void KR000S01::onInit() {
  session::Store& vars = ctx().vars;
  oCallcode_ = ui::vars::text(vars, "callcode");
  bool author = ui::vars::flag(vars, "hortivaguy");
  bool second = ui::vars::flag(vars, "PA_altlang");
  opening_ = v6common::openHelpMessage(vars, ctx().data, oCallcode_.toStdString(), author);
  if (!opening_.tableEmpty && !opening_.languageFound)
    ctx().prompter.tell(Icon::Question, "Warning", {"Record not found in Language"});
  bool editing = author && opening_.oktochg;
  editing_ = editing;
  showbothMsgs_ = ui::vars::flag(vars, "puShowBoth");
  QString first;
  // Side by side, the first box gets the main text whatever PA_altlang says; alone, it follows
  // PA_altlang. A record just created starts with the standard new text in the main language. In
  // the remaining cases, such as a new record in the second language, the box stays blank.
  if (opening_.found)
    first = QString::fromStdString(showbothMsgs_ || !second ? opening_.mesage : opening_.omesage);
  else if (opening_.created && !second)
    first = QString::fromStdString(v6common::newMessageText());
  // The reader sees the edition's own product name; an author edits the
  // text as it is stored.
  if (!editing)
    first = QString::fromStdString(
        v6common::rewriteProductName(first.toStdString(), ui::vars::text(vars, "vantorcode").toStdString()));
  mesage_->setEditable(editing);
  mesage_->setText(first);
  QUrl site = webAddress(ui::vars::text(vars, "productSite"));
  QString shown = ui::vars::text(vars, "productSite").toHtmlEscaped();
  // The label is rich text, so both the address and the visible text are HTML-escaped: a bare
  // ampersand or quote would break the markup. A site that gives no valid address is shown as
  // plain text without a link.
  uglink_->setText(site.isValid() ? "<a href=\"" + site.toString(QUrl::FullyEncoded).toHtmlEscaped() + "\">" + shown +
                                        "</a>"
                                  : shown);
  ui::describe(uglink_, "Product web site", "Opens the product's web site in your web browser");
  masterEdit_->setAccessibleDescription(showbothMsgs_ ? "Saves the English text in the box on the left"
                                                     : "Saves the help text in the language the flag shows");
  if (editing) setWindowTitle(windowTitle() + "    " + oCallcode_);
  else masterEdit_->hide();
  if (showbothMsgs_) oMesage_->setText(QString::fromStdString(opening_.omesage));
  else {
    change2_->hide();
    cancel_->hide();
  }
  // showbothMsgs_ has changed since the window was built, and that alone sends no resize event, so
  // the boxes are placed again here.
  layBoxes();
  mesage_->setFocus();
}

// The code is appended only when the title does not end with it yet, so it is not doubled however
// the base class leaves the title.
void KR000S01::flagClick() {
  ui::Form::flagClick();
  // The caption of either language keeps the author's call code.
  if (editing_ && !windowTitle().endsWith("    " + oCallcode_)) setWindowTitle(windowTitle() + "    " + oCallcode_);
}

bool KR000S01::eventFilter(QObject* watched, QEvent* event) {
  if (watched == boxes_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) layBoxes();
  return ui::Form::eventFilter(watched, event);
}

// Horizontal places come from the window's width, vertical ones from boxes_. The two can be mixed
// because boxes_ and the message boxes are all children of the window and share its coordinates.
void KR000S01::layBoxes() {
  HelpBoxesGeometry g = helpBoxesGeometry(width(), showbothMsgs_);
  int y = boxes_->y(), h = boxes_->height();
  mesage_->setGeometry(g.firstX, y, g.firstWidth, h);
  oMesage_->setGeometry(g.secondX, y, g.secondWidth, h);
  oMesage_->setVisible(g.secondShown);
}

void KR000S01::confirmSaved() {
  ctx().prompter.ask({Icon::Question, "Confirmation", {"Message Text has been saved"}, ui::Buttons::Ok,
                      ui::Answer::Ok, 400});
}

void KR000S01::masterEditClick() {
  UI_STEP("masterEdit: REPLACE messages");
  // Side by side, the first box holds the main language's text whatever
  // the flag shows, and its save must not write it over the translation.
  bool second = !showbothMsgs_ && altlang();
  v6common::Saved s = v6common::saveAuthorText(ctx().vars, ctx().data, ui::vars::text(ctx().vars, "callcode").toStdString(),
                                               storedText(mesage_->text()), second, opening_.pendingmsg);
  // Any result but Done is reported as a missing record, and the window closes in either case.
  if (s == v6common::Saved::Done) confirmSaved();
  else ctx().prompter.status("ERROR- Record not found. Press a key", ui::StatusMode::WaitForKey, 0);
  close();
}

void KR000S01::change2Click() {
  UI_STEP("cmdChange2: REPLACE messages.omesage");
  v6common::Saved s =
      v6common::saveTranslation(ctx().vars, ctx().data, oCallcode_.toStdString(), storedText(oMesage_->text()));
  // Only a completed save closes the window. After the other two results it stays open, so the
  // typed translation is still there to correct or try again.
  switch (s) {
    case v6common::Saved::Empty:
      ctx().prompter.tell(Icon::Question, "Information", {"Enter your translation text and try again"});
      oMesage_->setFocus();
      return;
    case v6common::Saved::NotFound:
      ctx().prompter.tell(Icon::Question, "Warning", {"ERROR- NOT saved. Record not found."});
      return;
    case v6common::Saved::Done:
      confirmSaved();
      close();
      return;
  }
}

// A writer given through setReportWriter wins and is not owned here. Otherwise the Qt writer is
// made at the first print and kept for later ones.
ui::ReportWriter& KR000S01::writer() {
  if (writer_) return *writer_;
  if (!qtWriter_) qtWriter_ = std::make_unique<ui::QtReportWriter>(ctx().vars, this);
  return *qtWriter_;
}

void KR000S01::printClick() {
  UI_STEP("CREATE CURSOR printtop; REPORT FORM KR000R01 TO PRINTER PROMPT NOCONSOLE");
  // Takes the first box as it stands, unsaved typing included; the translation box is not printed.
  // This has to run before the printtop area is looked up for the report.
  v6common::makePrinttop(ctx().data, oCallcode_.toStdString(), storedText(mesage_->text()));
  KR000R01 report;
  writer().printAfterDialog(report, ctx().data.area("printtop"));
}

ui::Form* makeKR000S01(ui::Context& ctx, QWidget* parent, const QVariantList&) { return new KR000S01(ctx, parent); }

}  // namespace kr000
