/*
 * Edits one note, handed over and returned through the session variable info. onInit loads it into
 * the box, and saveChanges writes it back with acceptchg set and closes. The searches, web address
 * and source functions work on the note in its stored form, so positions are converted between box
 * and note on the way in and out. changed_ governs the Save button, printing and the questions
 * before closing, while closingByMe_ marks a close already settled, so that closeEvent does not
 * ask again. The flags getoutprog and goscreen1 carry a wish to leave through the chain of
 * screens.
 */
#include "screens/kr100s09.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTextCursor>
#include <QVBoxLayout>

#include "common/v6common/framework/pendingchanges.h"
#include "common/v6common/notes/heading.h"
#include "data/notes/notesprint.h"
#include "data/references/artsourc.h"
#include "screens/notesreport.h"
#include "screens/screenratio.h"
#include "screens/webtools.h"
#include "session/store.h"
#include "ui/accessible.h"
#include "ui/dispatcher.h"
#include "ui/named.h"
#include "ui/prompter.h"
#include "ui/qtreportwriter.h"
#include "ui/vars.h"

namespace kr100 {

using ui::Answer;
using ui::Icon;
namespace notes = v6common::notes;

namespace {

const char* const kLinksTip = "TIP: Uncheck if you wish to edit links in this document";
const char* const kHighlight = "Highlight Source reference in the notes above and try again";

}  // namespace

// The first argument chooses which heading onInit asks for. When it is missing,
// QVariantList::value gives an empty variant and mode_ is empty.
KR100S09::KR100S09(ui::Context& ctx, QWidget* parent, const QVariantList& args)
    : ui::Form(ctx, "KR100S09", parent), mode_(args.value(0).toString()) {
  build();
}

KR100S09::~KR100S09() = default;

void KR100S09::build() {
  setWindowTitle(kCaption);
  auto* layout = new QVBoxLayout(this);

  auto* head = new QGridLayout;
  plname_ = ui::readOnlyBox("PLNAME", this);
  ui::describe(plname_, "Subject of the note");
  datamode_ = ui::readOnlyBox("DATAMODE", this);
  ui::describe(datamode_, "Kind of note");
  head->addWidget(plname_, 0, 0, 1, 3);
  head->addWidget(datamode_, 1, 0);
  lblColour_ = ui::label("lblColour", "Colour", this);
  colour_ = ui::readOnlyBox("COLOUR", this);
  head->addWidget(lblColour_, 1, 1);
  head->addWidget(colour_, 1, 2);
  layout->addLayout(head);

  info_ = ui::named(new NoteBox(this), "INFO");
  ui::describe(info_, "Note", "Right-click takes the word at the caret as a web address; with text selected it opens it");
  info_->setMinimumSize(560, 260);
  layout->addWidget(info_, 1);

  // Links, fonts and the source reference.
  auto* row1 = new QHBoxLayout;
  links_ = ui::named(new QCheckBox("Links Enabled", this), "chkLinks");
  links_->setToolTip(kLinksTip);
  row1->addWidget(links_);
  row1->addSpacing(12);
  row1->addWidget(ui::label("lblFontSize", "Font Size Options", this));
  const std::pair<const char*, int> sizes[] = {{"Command2", 8}, {"Command1", 10}, {"Command3", 12}, {"Command4", 14}};
  for (auto [name, points] : sizes) {
    QPushButton* b = ui::button(name, QString::number(points), this);
    b->setAccessibleName("Font size " + QString::number(points));
    // The capture copies the size, so each button keeps its own value after the loop has moved on.
    connectHandler(b, &QPushButton::clicked, QString(name) + ".Click", [this, points = points] { fontSize(points); });
    row1->addWidget(b);
  }
  bold_ = ui::button("Command5", "B", this);
  bold_->setAccessibleName("Bold");
  connectHandler(bold_, &QPushButton::clicked, "Command5.Click", &KR100S09::toggleBold);
  row1->addWidget(bold_);
  row1->addStretch();
  layout->addLayout(row1);

  // The source reference.
  auto* sourceRow = new QHBoxLayout;
  sourceRow->addWidget(ui::label("lblSource", "Source", this));
  text1_ = ui::named(new SourceBox(this), "Text1");
  text1_->setMinimumWidth(120);
  text1_->setMaximumWidth(240);
  sourceRow->addWidget(text1_);
  QPushButton* show = ui::button("ShowSource", "Show", this);
  QPushButton* get = ui::button("GetSource", "Get", this);
  QPushButton* last = ui::button("GetLast", "Last", this);
  sourceRow->addWidget(show);
  sourceRow->addWidget(get);
  sourceRow->addWidget(last);
  sourceRow->addStretch();
  layout->addLayout(sourceRow);

  // Web addresses and file names.
  auto* row2 = new QHBoxLayout;
  webAddr_ = ui::readOnlyBox("WebAddr", this);
  ui::describe(webAddr_, "Web address");
  QPushButton* getAddr = ui::button("GetWebAddr", "Web Address", this);
  QPushButton* paste = ui::button("PASTEADDR", "Paste", this);
  paste->setAccessibleName("Paste web address");
  hyperbutWP_ = ui::button("hyperbutWP", "Go to Web Page", this);
  hyperbutWP_->setFlat(true);
  hyperbutWP_->setStyleSheet("QPushButton#hyperbutWP { color: #0000c0; text-decoration: underline; }");
  QPushButton* view = ui::button("ViewDOCS", "VIEW", this);
  QPushButton* getFile = ui::button("GetHTML", "GET", this);
  row2->addWidget(webAddr_, 1);
  for (QWidget* w : {static_cast<QWidget*>(getAddr), static_cast<QWidget*>(paste), static_cast<QWidget*>(hyperbutWP_),
                     static_cast<QWidget*>(view), static_cast<QWidget*>(getFile)})
    row2->addWidget(w);
  layout->addLayout(row2);

  // Finding and searching.
  auto* row3 = new QHBoxLayout;
  txtFind_ = ui::entryBox("txtFind", 50, this);
  ui::describe(txtFind_, "Find text");
  QPushButton* fwd = ui::button("cmdFINDfwd", ">Find ", this);
  fwd->setAccessibleName("Find forward");
  QPushButton* bak = ui::button("cmdFINDbak", "Find<", this);
  bak->setAccessibleName("Find backward");
  QPushButton* pasteFind = ui::button("cmdPasteFind", "Paste", this);
  pasteFind->setAccessibleName("Paste find text");
  QPushButton* googleButton = ui::button("cmdGoogle", "Google", this);
  row3->addWidget(txtFind_, 1);
  for (QPushButton* b : {fwd, bak, pasteFind, googleButton}) row3->addWidget(b);
  layout->addLayout(row3);

  QPushButton* surf = ui::button("cmdSurfBord", "Surf Board", this);
  QPushButton* print = ui::button("PrintInfo", "Print", this);
  change_ = ui::button("CHANGE", "Save Changes", this);
  addFootRow(layout, {surf, print, change_});
  if (helpButton()) helpButton()->setToolTip("Click and Drag for Help");
  info_->onHelpDrop = [this] { helpDropped(info_); };

  // textChanged also comes for changes of format alone, so noteEdited compares the text before it
  // counts an edit.
  connect(info_, &QPlainTextEdit::textChanged, this, &KR100S09::noteEdited);
  connectHandler(info_, &NoteBox::rightClicked, "INFO.RightClick", &KR100S09::noteRightClick);
  connect(info_, &NoteBox::linkClicked, this, [this](const QString& address) {
    handle("INFO.LinkClick", [&] { openInBrowser(addressOf(address)); });
  });
  connectHandler(links_, &QCheckBox::toggled, "chkLinks.Click", [this] { info_->setLinksEnabled(links_->isChecked()); });
  // The end of a drag from the source box counts as a change of the note, so the Save button
  // appears then too.
  connectHandler(text1_, &SourceBox::dragEnded, "Text1.EndDrag", &KR100S09::markChanged);
  connectHandler(show, &QPushButton::clicked, "ShowSource.Click", &KR100S09::showSource);
  connectHandler(get, &QPushButton::clicked, "GetSource.Click", &KR100S09::getSource);
  connectHandler(last, &QPushButton::clicked, "GetLast.Click", &KR100S09::getLast);
  connectHandler(getAddr, &QPushButton::clicked, "GetWebAddr.Click", &KR100S09::webAddress);
  connectHandler(paste, &QPushButton::clicked, "PASTEADDR.Click", &KR100S09::pasteAddress);
  connectHandler(hyperbutWP_, &QPushButton::clicked, "hyperbutWP.Click", &KR100S09::goToWebPage);
  connectHandler(view, &QPushButton::clicked, "ViewDOCS.Click", &KR100S09::viewDocs);
  connectHandler(getFile, &QPushButton::clicked, "GetHTML.Click", &KR100S09::insertFile);
  connectHandler(fwd, &QPushButton::clicked, "cmdFINDfwd.Click", &KR100S09::findForward);
  connectHandler(bak, &QPushButton::clicked, "cmdFINDbak.Click", &KR100S09::findBackward);
  connectHandler(pasteFind, &QPushButton::clicked, "cmdPasteFind.Click", &KR100S09::pasteFind);
  connectHandler(googleButton, &QPushButton::clicked, "cmdGoogle.Click", &KR100S09::google);
  connectHandler(surf, &QPushButton::clicked, "cmdSurfBord.Click", &KR100S09::surfBoard);
  connectHandler(print, &QPushButton::clicked, "PrintInfo.Click", &KR100S09::printInfo);
  connectHandler(change_, &QPushButton::clicked, "CHANGE.Click", &KR100S09::saveChanges);
  // Right-click and wheel on Close ask first, as its click does.
  if (closeButton()) {
    connect(closeButton(), &ui::CloseButton::rightClicked, this, [this] { handle("cmdClose.RightClick", [&] { closeRightClicked(); }); });
    connect(closeButton(), &ui::CloseButton::wheelTurned, this, [this] { handle("cmdClose.MouseWheel", [&] { closeWheeled(); }); });
    closeButton()->setAccessibleDescription(
        "A right-click leaves the program; turning the mouse wheel over it goes back to the first screen");
  }
}

void KR100S09::onInit() {
  links_->setChecked(true);
  // Set directly as well, because setChecked emits toggled only when the state really changes.
  info_->setLinksEnabled(true);
  notes::NotesHeading h = notes::notesHeading(mode_, ctx().vars, ctx().data);
  // Has to come before datamode_ is filled further down, which reads the variable back from the
  // session. A heading without a kind leaves the caller's value in place.
  if (h.datamode) ui::vars::setText(ctx().vars, "datamode", *h.datamode);
  plname_->setText(h.heading);
  plname_->setCursorPosition(0);
  colour_->setText(h.colour);
  colour_->setVisible(h.colourShown);
  lblColour_->setVisible(h.colourShown);
  {
    // Loading the note must not count as typing. With signals on, noteEdited would find the text
    // different from lastText_ and offer to save an untouched note.
    const QSignalBlocker quiet(info_);
    info_->setPlainText(notes::boxFromNote(ui::vars::text(ctx().vars, "info")));
  }
  info_->document()->clearUndoRedoStacks();
  // Taken from the box and not from the session, since noteEdited compares it with what the box
  // returns.
  lastText_ = info_->toPlainText();
  datamode_->setText(ui::vars::text(ctx().vars, "datamode"));
  lastsrce_.clear();
  change_->hide();
  changed_ = false;
  // The tutorial button, then the enlargement, come before the shared steps.
  if (tutorialButton()) tutorialButton()->setVisible(ui::vars::flag(ctx().vars, "tutison"));
  enlargeForScreen(*this);
  info_->setFocus();
  // The register asks before it closes the editor with typing in the note.
  (new v6common::PendingChanges(*this, [this] { return QStringList{info_->toPlainText()}; }))->watch(info_);
}

// The note as it would be stored. Its positions can differ from those in the box, so a position
// from the text cursor must pass boxToNote before it is used on this string, and noteToBox on the
// way back.
QString KR100S09::note() const { return notes::noteFromBox(info_->toPlainText()); }

// Uses the start of the selection, not the moving end. After a find has selected its match, the
// next search therefore sets out from the start of that match.
int KR100S09::insertionPoint() const {
  return notes::boxToNote(note(), info_->textCursor().selectionStart());
}

std::optional<notes::Selection> KR100S09::noteSelection() const {
  QTextCursor c = info_->textCursor();
  if (!c.hasSelection()) return std::nullopt;
  const QString n = note();
  int from = notes::boxToNote(n, c.selectionStart());
  // Both ends are converted and then subtracted, because the length of a selection in the box need
  // not equal its length in the note.
  return notes::Selection{from, notes::boxToNote(n, c.selectionEnd()) - from};
}

void KR100S09::selectInNote(const notes::Selection& s) {
  const QString n = note();
  QTextCursor c = info_->textCursor();
  // The first call drops the old selection and sets the anchor; the second moves only the caret,
  // which ends up behind the selected text.
  c.setPosition(notes::noteToBox(n, s.start));
  c.setPosition(notes::noteToBox(n, s.start + s.length), QTextCursor::KeepAnchor);
  info_->setTextCursor(c);
}

// Once set, changed_ stays set until the window closes: undoing the typing does not take it back,
// as no text is compared with the loaded note.
void KR100S09::markChanged() {
  changed_ = true;
  change_->show();
}

void KR100S09::noteEdited() {
  // Only a change of the text counts (the links' colours are formats).
  if (info_->toPlainText() == lastText_) return;
  lastText_ = info_->toPlainText();
  markChanged();
}

// The dialog needs no answer, so whether the user clicks or timeoutMs runs out makes no
// difference.
void KR100S09::hint(const QString& text, int timeoutMs) {
  ctx().prompter.ask({Icon::Question, "Hint", {text}, ui::Buttons::Ok, Answer::Ok, timeoutMs});
}

// Works in two steps. Without a selection the word at the caret is selected and shown as the
// address; a second right-click then finds that selection and opens it in the viewer. If there is
// no word at the caret, nothing changes.
void KR100S09::noteRightClick() {
  if (!info_->textCursor().hasSelection()) {
    if (std::optional<notes::Selection> word = notes::wordAtCaret(note(), insertionPoint())) {
      selectInNote(*word);
      webAddr_->setText(note().mid(word->start, word->length));
    }
    return;
  }
  pasteAddress();
  openViewer("KR100S34", webAddr_->text());
}

// webAddr_ is what the user sees and what the viewer opens, webTarget_ what goToWebPage opens, so
// both are set together. Without a selection both keep their earlier values.
void KR100S09::pasteAddress() {
  std::optional<notes::Selection> s = noteSelection();
  if (!s) return;
  webTarget_ = notes::cleanedSelection(note().mid(s->start, s->length));
  webAddr_->setText(webTarget_);
  hyperbutWP_->setEnabled(true);
}

// Searches from the insertion point and selects what it finds, so a further click sets out from
// the start of that address. The wrapping notice is independent of the result and may be followed
// by the message that nothing was found.
void KR100S09::webAddress() {
  info_->setFocus();
  notes::WebAddress w = notes::previousWebAddress(note(), insertionPoint());
  if (w.wrapped)
    ctx().prompter.ask({Icon::Question, "Warning", {"WRAPPING to end of document"}, ui::Buttons::Ok, Answer::Ok, 1000});
  if (!w.found) {
    ctx().prompter.tell(Icon::Exclamation, "Information", {"Web Page not found"});
    // Clears the target together with the display, so the button cannot go on to an address found
    // earlier.
    hyperbutWP_->setEnabled(false);
    webAddr_->clear();
    webTarget_.clear();
    return;
  }
  webAddr_->setText(w.address);
  webTarget_ = w.address;
  hyperbutWP_->setEnabled(true);
  info_->setFocus();
  selectInNote(w.selection);
}

void KR100S09::goToWebPage() {
  // Before any address has been taken the button has nowhere to go.
  if (webTarget_.trimmed().isEmpty()) {
    ctx().prompter.tell(Icon::Question, "Hint", {"No web address has been taken from the note yet", "",
                                                 "Use Web Address or Paste first"});
    return;
  }
  if (!openInBrowser(addressOf(webTarget_)))
    ctx().prompter.tell(Icon::Exclamation, "Warning", {"Your web browser could not be started for", webTarget_});
}

void KR100S09::openViewer(const QString& name, const QString& parameter) {
  openModelessChild(name, {parameter});
  // The viewer is modeless, so this runs straight after it opens and closes the editor if a flag
  // to leave is set. The result can be ignored because the callers do nothing after openViewer.
  unwound();
}

void KR100S09::viewDocs() {
  if (webAddr_->text().trimmed().isEmpty()) return;
  openViewer("KR100S34", webAddr_->text().trimmed());
}

void KR100S09::insertFile() {
  // Any file at all: "*.*" would leave out names without a dot.
  QString path = ctx().prompter.openFile("Select a File Name for inclusion in this Document", QString(),
                                         "All files (*)", {.fileName = "File Name", .accept = "OK"});
  if (path.isEmpty()) return;
  // Read before the text is replaced, since the replacement moves the caret.
  const int p = insertionPoint();
  QString after = notes::insertFileName(note(), p, path);
  // One step of undo: the box's text replaced by the new note.
  QTextCursor c(info_->document());
  // Replacing the text through a cursor keeps the undo history, which setPlainText would clear.
  c.select(QTextCursor::Document);
  c.insertText(notes::boxFromNote(after));
  // Puts the caret right behind the inserted name: at position 5 with a path of 12 characters that
  // is 17, counted in the note and then converted for the box. For an insertion point of 0 the
  // caret goes to the end of the note instead.
  c.setPosition(notes::noteToBox(after, p > 0 ? p + static_cast<int>(path.size()) : static_cast<int>(after.size())));
  info_->setTextCursor(c);
  markChanged();
}

void KR100S09::findForward() {
  info_->setFocus();
  notes::FindForward f = notes::findForward(note(), insertionPoint(), txtFind_->text());
  // The search hands back the text it used, and the field takes it over even when nothing matches.
  // The backward search leaves the field as it is.
  txtFind_->setText(f.findText);
  if (!f.match) {
    ctx().prompter.ask({Icon::Question, "Result...", {"Not found scanning FORWARD"}, ui::Buttons::Ok, Answer::Ok, 400});
    return;
  }
  selectInNote(*f.match);
}

void KR100S09::findBackward() {
  info_->setFocus();
  std::optional<notes::Selection> m = notes::findBackward(note(), insertionPoint(), txtFind_->text());
  if (!m) {
    ctx().prompter.ask({Icon::Question, "Result...", {"Not found going BACK"}, ui::Buttons::Ok, Answer::Ok, 400});
    return;
  }
  selectInNote(*m);
}

void KR100S09::pasteFind() {
  std::optional<notes::Selection> s = noteSelection();
  if (!s) {
    hint("Select some text from your document", 1000);
    return;
  }
  txtFind_->setText(notes::cleanedSelection(note().mid(s->start, s->length)));
}

void KR100S09::google() {
  if (txtFind_->text().trimmed().isEmpty()) {
    hint("Enter some text in the FIND field below", 1000);
    return;
  }
  openViewer("KR100S35", txtFind_->text().trimmed());
}

// Goes from the selection to a number in it and from there to a source record. Each step that
// fails explains itself and returns before lastsrce_ is touched, so the Last button keeps offering
// the previous reference.
void KR100S09::showSource() {
  std::optional<notes::Selection> s = noteSelection();
  if (!s) {
    ctx().prompter.tell(Icon::Exclamation, "Hint", {"No Text selected", "", kHighlight});
    return;
  }
  std::optional<QString> digits = notes::firstNumber(note().mid(s->start, s->length));
  if (!digits) {
    ctx().prompter.tell(Icon::Exclamation, "Hint", {"No numbers in selected text", "", kHighlight});
    return;
  }
  UI_STEP("SEEK artsourc ORDER bookmagno");
  std::optional<data::Source> src = data::seekSource(ctx().data, digits->toDouble());
  if (!src) {
    ctx().prompter.tell(Icon::Exclamation, "Hint",
                        {"Ref:- " + *digits, "", "No matching record found in SOURCE", "", "Try again"});
    return;
  }
  ctx().prompter.tell(Icon::Exclamation, "Source Details",
                      {"Ref:- " + *digits, "", "Author:- " + QString::fromStdString(src->author), "",
                       "Title:-" + QString::fromStdString(src->title)});
  // Remembers the reference for getLast and shows it, but starts no drag, unlike getSource.
  lastsrce_ = QString::fromStdString(data::sourceReference(digits->toStdString()));
  text1_->setText(lastsrce_);
}

// The box must hold the reference before the drag starts. When the drag ends, dragEnded leads to
// markChanged.
void KR100S09::offerSource(const QString& reference) {
  text1_->setText(reference);
  text1_->dragOut();
}

void KR100S09::getSource() {
  openChild("KR100S17", {}, false);
  // Checked before the table is read: if the list was left by a request to leave the program or go
  // to the first screen, this window is closing and must not start a drag.
  if (unwound()) return;
  // Left without a choice (Quit), the list leaves the table past its last
  // source: there is nothing to offer.
  std::optional<data::Source> src = data::currentSource(ctx().data);
  if (!src) return;
  // Format f without decimals writes the number out in full. The default format keeps six digits
  // and would turn 1234567 into 1.23457e+06.
  lastsrce_ = QString::fromStdString(data::sourceReference(QString::number(src->bookmagno, 'f', 0).toStdString()));
  offerSource(lastsrce_);
}

void KR100S09::getLast() { offerSource(lastsrce_); }

void KR100S09::surfBoard() { openChild("SURFBORD", {}, false); }

// A writer already set in writer_ is used first; otherwise one Qt writer is made at the first
// print and reused.
ui::ReportWriter& KR100S09::writer() {
  if (writer_) return *writer_;
  if (!qtWriter_) qtWriter_ = std::make_unique<ui::QtReportWriter>(ctx().vars, this);
  return *qtWriter_;
}

void KR100S09::printInfo() {
  // Unsaved typing blocks printing, so the paper does not show a text that may still be discarded.
  if (changed_) {
    ctx().prompter.tell(Icon::Exclamation, "Warning",
                        {"Changes have not been saved", "", "PRINT not permitted until changes have been saved"});
    return;
  }
  UI_STEP("CREATE CURSOR workfile; REPORT FORM KR004R04 TO PRINTER NOCONSOLE");
  // The working table is filled from what the window shows: subject, kind, colour and the note in
  // its stored form. The report then reads it from there.
  xbase::WorkArea& wf = data::makeNotesWorkfile(ctx().data, plname_->text().toStdString(), datamode_->text().toStdString(),
                                                colour_->text().toStdString(), note().toStdString());
  writer().print(NotesReport(NotesReport::kNotes), wf);
}

// Stores nothing in a table: the text goes into info, and acceptchg records that it was accepted.
// Both are set before closing, so they are in place when the window is gone.
void KR100S09::saveChanges() {
  ui::vars::setFlag(ctx().vars, "acceptchg", true);
  ui::vars::setText(ctx().vars, "info", note());
  closeItself();
}

bool KR100S09::discardAsked() {
  return ctx().prompter.confirm(Icon::Question, "Warning", {"Discard changes?"}, Answer::No);
}

bool KR100S09::confirmClose() {
  // Asks only when there are changes and no close has been settled yet. A Yes stays in
  // closingByMe_, so closeEvent does not put a second question; after a No it remains false and
  // the next attempt asks again.
  closingByMe_ = closingByMe_ || !changed_ || discardAsked();
  return closingByMe_;
}

void KR100S09::closeItself() {
  // Must come first, because close() runs closeEvent before it returns.
  closingByMe_ = true;
  close();
}

// Tells whether the screens are being left, and closes this one if so. The flags stay set for the
// screens further up the chain. A caller that gets true should do no more work in this window.
bool KR100S09::unwound() {
  if (!ui::vars::flag(ctx().vars, "getoutprog") && !ui::vars::flag(ctx().vars, "goscreen1")) return false;
  closeItself();
  return true;
}

// The question comes before the flag: after a refusal getoutprog must stay as it was, or the next
// call of unwound would close the editor.
void KR100S09::closeRightClicked() {
  if (changed_ && !discardAsked()) return;
  ui::vars::setFlag(ctx().vars, "getoutprog", true);
  closeItself();
}

void KR100S09::closeWheeled() {
  if (changed_ && !discardAsked()) return;
  // Works like the right-click, but goscreen1 leads back to the first screen instead of out of the
  // program.
  ui::vars::setFlag(ctx().vars, "goscreen1", true);
  closeItself();
}

void KR100S09::closeEvent(QCloseEvent* e) {
  // Every close this window did not ask for itself (its close box, or a
  // screen closing it) asks before unsaved changes go.
  if (!closingByMe_ && changed_ && !discardAgreed()) {
    // Shared with the handler below by reference, so the answer is known after handle returns; it
    // changes only when the question has been answered.
    bool go = true;
    handle("QueryUnload", [&] {
      go = ctx().prompter.confirm(
          Icon::Question, "Warning",
          {"Your changes have not been saved", "", "Do you wish to continue (changes will not be saved)"}, Answer::No);
      if (!go) {
        // A pending unwinding of the screen chain stops here.
        ui::vars::setFlag(ctx().vars, "getoutprog", false);
        ui::vars::setFlag(ctx().vars, "goscreen1", false);
      }
    });
    if (!go) {
      // Ignoring the event keeps the window open, and returning here skips the base class's
      // closing work.
      e->ignore();
      return;
    }
    // Records the agreement, so another close event for this window passes without the question.
    closingByMe_ = true;
  }
  ui::Form::closeEvent(e);
}

void KR100S09::onDestroy() {
  // The viewers opened beside the editor go with it, keeping their places.
  for (ui::Form* viewer : findChildren<ui::Form*>(Qt::FindDirectChildrenOnly))
    if (viewer->isVisible()) viewer->close();
}

// Changes the font of the whole controls, not of parts of the note, so nothing of it is stored in
// the text. Each widget's own font is copied and altered, which keeps its bold setting.
void KR100S09::fontSize(int points) {
  for (QWidget* w : {static_cast<QWidget*>(info_), static_cast<QWidget*>(text1_)}) {
    QFont f = w->font();
    f.setPointSize(points);
    w->setFont(f);
  }
}

void KR100S09::toggleBold() {
  // The note box alone decides the new state, and all three widgets take it, so they cannot drift
  // apart. The button is among them and thereby shows whether bold is on.
  const bool on = !info_->font().bold();
  for (QWidget* w : {static_cast<QWidget*>(info_), static_cast<QWidget*>(text1_), static_cast<QWidget*>(bold_)}) {
    QFont f = w->font();
    f.setBold(on);
    w->setFont(f);
  }
}

ui::Form* makeKR100S09(ui::Context& ctx, QWidget* parent, const QVariantList& args) {
  return new KR100S09(ctx, parent, args);
}

}  // namespace kr100
