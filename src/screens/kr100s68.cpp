/*
 * Runs a dialog with two independent settings: which user guide the links open, held as "R" or "L"
 * in the session variable puUserGuid, and the folder of the local copy, held in UGlocpath. The
 * constructor builds the controls, and onInit() then loads them from those variables. Either
 * setting has its own save button, which writes the session variable, then the stored data, and
 * closes the dialog. Picking a folder just fills the path box, and nothing is stored until the
 * location is saved. The two guide links pass a fixed "R" or "L" and do not look at the saved
 * choice.
 */
#include "screens/kr100s68.h"

#include <QDir>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/v6common/menu/folders.h"
#include "common/v6common/services/ugpage.h"
#include "data/folders.h"
#include "data/userguide/userguide.h"
#include "session/store.h"
#include "ui/dispatcher.h"
#include "ui/named.h"
#include "ui/prompter.h"
#include "ui/vars.h"

namespace kr100 {

namespace {

// A label that opens a page when clicked: a flat button, so that the
// keyboard reaches it and Enter or Space opens the page too.
QPushButton* linkLabel(const QString& name, const QString& caption, QWidget* parent) {
  QPushButton* b = ui::button(name, caption, parent);
  // The style sheet below keeps a 2px border in both states and changes its colour alone, so the
  // caption does not shift when the focus arrives.
  b->setFlat(true);
  // A flat button draws no focus of its own: a frame shows where Tab is.
  b->setStyleSheet("QPushButton { border: 2px solid transparent; padding: 1px 3px; }"
                   " QPushButton:focus { border-color: palette(highlight); }");
  QFont f = b->font();
  f.setUnderline(true);
  b->setFont(f);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

}  // namespace

KR100S68::KR100S68(ui::Context& ctx, QWidget* parent, const QVariantList&) : ui::Form(ctx, "KR100S68", parent) {
  build();
}

void KR100S68::build() {
  setWindowTitle(kCaption);
  // A tool window of the menu: no minimise or maximise buttons.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  QLabel* head1 = ui::label("lblFormHead1", "Hortiva Vantor User Guide Options", this);
  QFont big = head1->font();
  big.setBold(true);
  // Scaled from the current font, not set to a fixed size, so the heading follows the user's
  // settings: 10 pt becomes 13 pt.
  big.setPointSizeF(big.pointSizeF() * 1.3);
  head1->setFont(big);
  layout->addWidget(head1);

  layout->addWidget(ui::label("lblFormHead2", "Always use this setting when I click User Guide links", this));
  og1_ = ui::named(new QGroupBox(this), "OG1");
  og1_->setAccessibleName("Which User Guide the links open");
  auto* options = new QVBoxLayout(og1_);
  // Both radio buttons have og1_ as parent, which makes them exclusive: checking one clears the
  // other, so changeClick() needs to look at online_ alone.
  online_ = ui::named(new QRadioButton("Open the on-line User Guide", og1_), "Option1");
  local_ = ui::named(new QRadioButton("Open the User Guide on my computer", og1_), "Option2");
  options->addWidget(online_);
  options->addWidget(local_);
  layout->addWidget(og1_);
  QPushButton* change = ui::button("cmdChange", "Save this setting", this);
  layout->addWidget(change, 0, Qt::AlignLeft);

  QLabel* head3 = ui::label("lblFormHead3", "User Guide location on my Computer", this);
  layout->addWidget(head3);
  ugpath_ = ui::readOnlyBox("UGpath", this);
  ugpath_->setMinimumWidth(420);
  head3->setBuddy(ugpath_);
  layout->addWidget(ugpath_);
  auto* folderRow = new QHBoxLayout;
  QPushButton* getDir = ui::button("GetUGdir", "Get a folder", this);
  changeLUG_ = ui::button("cmdChangeLUG", "Save this Location", this);
  folderRow->addWidget(getDir);
  folderRow->addWidget(changeLUG_);
  folderRow->addStretch();
  layout->addLayout(folderRow);

  QPushButton* remote = linkLabel("lblUGRem", "User Guide - about User Guides (on-line)", this);
  QPushButton* localGuide = linkLabel("lblUGloc", "User Guide - about User Guides (on my computer)", this);
  layout->addWidget(remote, 0, Qt::AlignLeft);
  layout->addWidget(localGuide, 0, Qt::AlignLeft);

  QPushButton* help = ui::button("cmdHELP", "HELP", this);
  addFootRow(layout, {help});

  connectHandler(change, &QPushButton::clicked, "cmdChange.Click", &KR100S68::changeClick);
  connectHandler(getDir, &QPushButton::clicked, "GetUGdir.Click", &KR100S68::getFolderClick);
  connectHandler(changeLUG_, &QPushButton::clicked, "cmdChangeLUG.Click", &KR100S68::changeLUGClick);
  connectHandler(remote, &QPushButton::clicked, "lblUGRem.Click", &KR100S68::remoteGuideClick);
  connectHandler(localGuide, &QPushButton::clicked, "lblUGloc.Click", &KR100S68::localGuideClick);
  connectHandler(help, &QPushButton::clicked, "cmdHELP.Click", &KR100S68::helpClick);
}

void KR100S68::onInit() {
  ugpath_->setText(v6common::getGoodPath(ui::vars::text(ctx().vars, "UGlocpath")));
  // Exactly "R" selects the on-line guide; an empty or different value falls to the local one.
  bool remote = ui::vars::text(ctx().vars, "puUserGuid") == QLatin1String("R");
  (remote ? online_ : local_)->setChecked(true);
  (remote ? online_ : local_)->setFocus();
  // There is nothing new to save yet; getFolderClick() enables the button.
  changeLUG_->setEnabled(false);
}

void KR100S68::changeClick() {
  UI_STEP("Save this setting: REPLACE userpref.UserGuid");
  QString choice = online_->isChecked() ? "R" : "L";
  ui::vars::setText(ctx().vars, "puUserGuid", choice);
  // A user without a record keeps the choice for this session only.
  data::saveUserGuideChoice(ctx().data, data::programFolder(ctx().vars), ctx().vars.num("puUsercd"),
                            choice.toStdString());
  ctx().prompter.tell(ui::Icon::Question, "Warning", {"Your preferences have been saved"});
  close();
}

void KR100S68::getFolderClick() {
  QString chosen =
      ctx().prompter.chooseFolder("Locate a System Backup Folder", QDir::rootPath(), {.text = "Select a folder"});
  // An empty result means no folder was taken, and the box keeps the path it had.
  if (!chosen.isEmpty()) {
    // The path is kept in the platform's form with a closing separator: on Windows "D:/Guides"
    // becomes "D:\Guides\", while "D:\" already ends in one and is not given a second.
    chosen = QDir::toNativeSeparators(chosen);
    if (!chosen.endsWith(QDir::separator())) chosen += QDir::separator();
    ugpath_->setText(chosen);
  }
  changeLUG_->setEnabled(true);
}

void KR100S68::changeLUGClick() {
  UI_STEP("Save this Location: REPLACE syspaths.UGlocpath");
  QString folder = ugpath_->text().trimmed();
  // The text is trimmed first, so a box of blanks counts as empty. The return comes before both
  // writes and leaves the dialog open.
  if (folder.isEmpty()) {
    ctx().prompter.tell(ui::Icon::Question, "Warning", {"Invalid Folder Name"});
    return;
  }
  // The session variable is written as well as the stored path, because onInit() reads the
  // variable the next time the dialog opens.
  ui::vars::setText(ctx().vars, "UGlocpath", folder);
  data::saveUserGuideFolder(ctx().data, data::programFolder(ctx().vars), folder.toStdString());
  close();
}

void KR100S68::remoteGuideClick() { v6common::showUGpage(ctx(), "UG100S6801", "R"); }

void KR100S68::localGuideClick() { v6common::showUGpage(ctx(), "UG100S6801", "L"); }

void KR100S68::helpClick() {
  // The child gets no arguments, so the code has to be in the session before it opens.
  ui::vars::setText(ctx().vars, "callcode", "KR100S6802");
  openChild("KR000S01");
}

ui::Form* makeKR100S68(ui::Context& ctx, QWidget* parent, const QVariantList& args) {
  return new KR100S68(ctx, parent, args);
}

}  // namespace kr100
