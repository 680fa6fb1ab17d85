/*
 * Asks a Yes/No question with a stored text and leaves the answer in the session's goon. onInit
 * opens the record, keeps both languages in emesage_ and omesage_ and sets up either a reader's or
 * an author's window. From then on a language change goes through flagClick, which flips altlang_
 * and has showLanguage refill the box. Each refill, and the first showing, ends in fitText, which
 * enlarges the window when the text does not fit.
 */
#include "screens/kr000s03.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "common/krprocs/getmesg.h"
#include "screens/kr000s01.h"
#include "session/store.h"
#include "ui/accessible.h"
#include "ui/dispatcher.h"
#include "ui/formhooks.h"
#include "ui/named.h"
#include "ui/prompter.h"
#include "ui/readonly.h"
#include "ui/vars.h"

namespace kr000 {

using ui::Icon;

KR000S03::KR000S03(ui::Context& ctx, QWidget* parent) : ui::Form(ctx, "KR000S03", parent) { build(); }

void KR000S03::build() {
  setWindowTitle(kCaption);
  auto* layout = new QVBoxLayout(this);
  mesage_ = ui::named(new QPlainTextEdit(this), "mesage");
  mesage_->setReadOnly(true);
  // Tab moves on to the next control instead of typing a tab, so the buttons can be reached from
  // the keyboard even while an author edits.
  mesage_->setTabChangesFocus(true);
  mesage_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  mesage_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mesage_->setMinimumSize(480, 180);
  ui::describe(mesage_, "Warning");
  layout->addWidget(mesage_, 1);

  languages_ = ui::named(new QGroupBox(this), "Languages");
  languages_->setFlat(true);
  auto* langRow = new QHBoxLayout(languages_);
  english_ = ui::named(new QRadioButton("English", languages_), "Elanguage");
  other_ = ui::named(new QRadioButton("Other", languages_), "Olanguage");
  langRow->addWidget(english_);
  langRow->addWidget(other_);
  langRow->addStretch();
  layout->addWidget(languages_);

  yes_ = ui::button("continu", "Yes", this);
  masterEdit_ = ui::button("masterEdit", "Change", this);
  masterEdit_->setAccessibleDescription("Saves the text in the language chosen and answers No");
  addFootRow(layout, {yes_, masterEdit_});
  // "No" is the close button; it answers No.
  connectHandler(closeButton(), &QPushButton::clicked, "abort.Click", &KR000S03::noClick);
  connectHandler(yes_, &QPushButton::clicked, "continu.Click", &KR000S03::yesClick);
  connectHandler(masterEdit_, &QPushButton::clicked, "masterEdit.Click", &KR000S03::masterEditClick);
  // flagClick toggles, so it may run only when the option clicked differs from altlang_. With
  // altlang_ false, a click on English does nothing and a click on Other switches; without the
  // test, clicking the option already chosen would switch away from it.
  auto chosen = [this](bool second) {
    if (second != altlang_) flagClick();
  };
  // These listen to clicked, not toggled: setChecked in showLanguage does not emit clicked, so
  // updating the options from code does not start another switch.
  connectHandler(english_, &QRadioButton::clicked, "Elanguage.Click", [chosen] { chosen(false); });
  connectHandler(other_, &QRadioButton::clicked, "Olanguage.Click", [chosen] { chosen(true); });
}

void KR000S03::onInit() {
  session::Store& vars = ctx().vars;
  std::string code = ui::vars::text(vars, "callcode").toStdString();
  bool author = ui::vars::flag(vars, "hortivaguy");
  bool second = ui::vars::flag(vars, "PA_altlang");
  // Both texts start as the standard new text, which is what a record just created shows; a record
  // that was found replaces them below.
  emesage_ = omesage_ = QString::fromStdString(v6common::newMessageText());
  opening_ = v6common::openHelpMessage(vars, ctx().data, code, author);
  if (opening_.tableEmpty) {
    ctx().prompter.tell(Icon::Question, "ERROR", {"TUTORIAL file is empty. Cannot determine Language code"});
  } else if (!opening_.languageFound) {
    ctx().prompter.tell(Icon::Question, "Warning", {"Record not found in Language"});
    other_->setText("ERROR");
  } else if (!opening_.olangname.empty()) {
    other_->setText(QString::fromStdString(opening_.olangname));
  }
  bool editing = author && opening_.oktochg;
  editing_ = editing;
  QString shown;
  if (opening_.found) {
    emesage_ = QString::fromStdString(opening_.mesage);
    omesage_ = QString::fromStdString(opening_.omesage);
    shown = second ? omesage_ : emesage_;
  } else if (opening_.created && !second) {
    shown = emesage_;
  }
  // An author gets Change only when there is a record to save into, either found or just created.
  masterEdit_->setVisible(editing && (opening_.found || opening_.created));
  if (!editing)
    shown = QString::fromStdString(
        v6common::rewriteProductName(shown.toStdString(), ui::vars::text(vars, "vantorcode").toStdString()));
  // The box gets bare LF breaks; storedText puts the CR LF back when masterEditClick saves.
  mesage_->setPlainText(shown.replace("\r\n", "\n"));
  (second ? other_ : english_)->setChecked(true);
  if (editing) {
    mesage_->setReadOnly(false);
    setWindowTitle(windowTitle() + "    " + QString::fromStdString(code));
  } else {
    ui::makeReadOnly(mesage_);  // drawn as a text to read, not to change
  }
  // The flag, when it shows, starts on the main language and is switched
  // at once for a session in the second one (by the framework's flag
  // set-up, through flagClick).
  bool flagShows = ui::vars::flag(vars, "puShowflag") && ui::vars::number(vars, "oflag") != 0 &&
                   ui::vars::number(vars, "eflag") != 0;
  // Example: in a session in the second language with the flag showing, altlang_ starts false
  // although omesage_ is already in the box, and the set-up's flagClick then turns it true.
  // Without the flag no such call comes, so altlang_ takes the session's language at once.
  altlang_ = flagShows ? false : second;
  yes_->setFocus();
}

void KR000S03::flagClick() {
  altlang_ = !altlang_;
  if (flag()) ctx().hooks.showflag(*this, static_cast<int>(ui::vars::number(ctx().vars, altlang_ ? "oflag" : "eflag")));
  showLanguage();
}

// fitText does nothing while the window is hidden, so text set before the first showing is
// measured here.
void KR000S03::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  fitText();
}

void KR000S03::fitText() {
  if (!isVisible()) return;
  // A question is answered on what it says: the window grows, as far as the
  // desktop lets it, until the whole text shows without scrolling.
  const QTextDocument* doc = mesage_->document();
  int margin = static_cast<int>(2 * doc->documentMargin());
  int textWidth = mesage_->viewport()->width() - margin;
  if (textWidth <= 0) return;
  // The rectangle is 1 << 20 high, so in practice only the width limits the wrapping and the
  // height returned is that of the whole text.
  QRect text = QFontMetrics(mesage_->font())
                   .boundingRect(QRect(0, 0, textWidth, 1 << 20), Qt::TextWordWrap, mesage_->toPlainText());
  // Height the box lacks, with one line to spare. A text 300 high with margin 8, frame 1 and line
  // spacing 16 in a box 180 high gives 300 + 8 + 2 + 16 - 180 = 146. Zero or less means it fits;
  // the window is not shrunk.
  int extra = text.height() + margin + 2 * mesage_->frameWidth() + mesage_->fontMetrics().lineSpacing() -
              mesage_->height();
  if (extra <= 0) return;
  if (QScreen* screen = this->screen()) {
    QRect desk = screen->availableGeometry();
    // Room under the window, negative when it hangs below the desktop. With extra 146, below 100
    // and 40 free above, the window moves up 40 and extra is cut to 140. The inner max keeps the
    // upper bound of clamp from falling under its lower bound, which std::clamp does not allow.
    int below = desk.bottom() - frameGeometry().bottom();
    // Up as well, when the window stands too low for what it must show.
    int up = std::clamp(extra - below, 0, std::max(frameGeometry().top() - desk.top(), 0));
    if (up > 0) move(x(), y() - up);
    extra = std::min(extra, std::max(below, 0) + up);
  }
  if (extra > 0) resize(width(), height() + extra);
}

void KR000S03::showLanguage() {
  // An author changes the text as it is stored: with the edition's name put
  // in, a Change would write that name into the suite's own text.
  QString text;
  // A reader's text is fetched anew for the language; an author's comes from the copies onInit
  // kept. For a record just created, the second language stays blank.
  if (!editing_) text = QString::fromStdString(krprocs::getMESG(ctx().vars, ctx().data, altlang_));
  else if (opening_.found) text = altlang_ ? omesage_ : emesage_;
  else if (!altlang_) text = emesage_;
  mesage_->setPlainText(text.replace("\r\n", "\n"));
  (altlang_ ? other_ : english_)->setChecked(true);
  fitText();
}

void KR000S03::yesClick() {
  ctx().vars.set("goon", true);
  close();
}

void KR000S03::noClick() {
  ctx().vars.set("goon", false);
  // The close button's own click closes the window.
}

// The checked option decides the language, since altlang_ can still differ from it right after
// onInit. Whatever the save returns, the answer is No and the window closes; a missing record only
// adds a message first.
void KR000S03::masterEditClick() {
  UI_STEP("masterEdit: REPLACE messages");
  v6common::Saved s = v6common::saveAuthorText(ctx().vars, ctx().data, ui::vars::text(ctx().vars, "callcode").toStdString(),
                                               storedText(mesage_->toPlainText()), other_->isChecked(),
                                               opening_.pendingmsg);
  if (s == v6common::Saved::NotFound)
    ctx().prompter.status("ERROR- Record not found. Press a key", ui::StatusMode::WaitForKey, 0);
  ctx().vars.set("goon", false);
  close();
}

void KR000S03::keyPressEvent(QKeyEvent* e) {
  // Escape answers No, as the No button does.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    // Going through the button runs noClick as well as the button's own closing. The return keeps
    // the base class from handling the same key again.
    closeButton()->click();
    return;
  }
  ui::Form::keyPressEvent(e);
}

ui::Form* makeKR000S03(ui::Context& ctx, QWidget* parent, const QVariantList&) { return new KR000S03(ctx, parent); }

}  // namespace kr000
