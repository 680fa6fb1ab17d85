/*
 * Shows one stored text in a note box and writes it back when the form is destroyed. onLoad
 * fetches the text, onInit sets the link state, and onDestroy saves, with `open_` tying the save
 * to a completed load. The text passes through boxFromNote on the way in and noteFromBox on the
 * way out, for saving and printing alike.
 */
#include "screens/surfbord.h"

#include <QVBoxLayout>

#include "common/v6common/notes/notetools.h"
#include "data/notes/notesprint.h"
#include "screens/notesreport.h"
#include "screens/webtools.h"
#include "session/store.h"
#include "ui/accessible.h"
#include "ui/dispatcher.h"
#include "ui/named.h"
#include "ui/qtreportwriter.h"
#include "ui/vars.h"

namespace kr100 {

namespace notes = v6common::notes;

SURFBORD::SURFBORD(ui::Context& ctx, QWidget* parent) : ui::Form(ctx, "SURFBORD", parent) {
  setWindowTitle(kCaption);
  setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  auto* layout = new QVBoxLayout(this);
  surfdata_ = ui::named(new NoteBox(this), "surfdata");
  ui::describe(surfdata_, "Surf board text");
  surfdata_->setMinimumSize(520, 320);
  layout->addWidget(surfdata_, 1);
  links_ = ui::named(new QCheckBox("Links Enabled", this), "chkLinks");
  links_->setToolTip("TIP: Uncheck if you wish to edit links in this document");
  layout->addWidget(links_);
  layout->addWidget(ui::label("lblBottom", "Surfboard data is saved when you click the Close button", this));
  QPushButton* print = ui::button("cmdPRINT", "Print", this);
  addFootRow(layout, {print});

  connectHandler(links_, &QCheckBox::toggled, "chkLinks.Click",
                 [this] { surfdata_->setLinksEnabled(links_->isChecked()); });
  connect(surfdata_, &NoteBox::linkClicked, this, [this](const QString& address) {
    handle("surfdata.LinkClick", [&] { openInBrowser(addressOf(address)); });
  });
  connectHandler(print, &QPushButton::clicked, "cmdPRINT.Click", &SURFBORD::print);
}

// Defined here, where ui::ReportWriter is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
SURFBORD::~SURFBORD() = default;

void SURFBORD::onLoad() {
  UI_STEP("USE surfbord SHARED");
  QString text = QString::fromStdString(
      data::openSurfBoard(ctx().data, ui::vars::text(ctx().vars, "progspath").toStdString()));
  // Set only after the open call has returned, so that onDestroy cannot overwrite the stored text
  // when loading did not get that far.
  open_ = true;
  surfdata_->setPlainText(notes::boxFromNote(text));
  // Undo starts from the loaded text and cannot step back past it.
  surfdata_->document()->clearUndoRedoStacks();
}

void SURFBORD::onInit() {
  links_->setChecked(true);
  // setChecked signals only a change, so the box is also set directly in case the check mark was
  // already there.
  surfdata_->setLinksEnabled(true);
  surfdata_->setFocus();
}

void SURFBORD::onDestroy() {
  if (!open_) return;
  // Cleared before saving, so a second call does nothing.
  open_ = false;
  UI_STEP("REPLACE surfbord.surfdata; USE");
  data::closeSurfBoard(ctx().data, notes::noteFromBox(surfdata_->toPlainText()).toStdString());
}

// A writer given through setReportWriter wins and is not owned here. Otherwise a Qt writer is made
// on first use and kept for later prints.
ui::ReportWriter& SURFBORD::writer() {
  if (writer_) return *writer_;
  if (!qtWriter_) qtWriter_ = std::make_unique<ui::QtReportWriter>(ctx().vars, this);
  return *qtWriter_;
}

void SURFBORD::print() {
  UI_STEP("CREATE CURSOR prtsurf; REPORT FORM surfbord TO PRINTER PROMPT");
  // Takes the text from the box, not from the stored board, so edits not yet saved are printed
  // too.
  xbase::WorkArea& wf = data::makePrtsurf(ctx().data, notes::noteFromBox(surfdata_->toPlainText()).toStdString());
  writer().printAfterDialog(NotesReport(NotesReport::kSurfBoard), wf);
}

ui::Form* makeSURFBORD(ui::Context& ctx, QWidget* parent, const QVariantList&) { return new SURFBORD(ctx, parent); }

}  // namespace kr100
