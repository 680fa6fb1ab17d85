/*
 * Reads the photo entries of one garden area into athumbs and lets the user step through them by
 * thumbnail, list or button. onLoad finds the area and fills athumbs, NoOfPics and the list;
 * onInit then builds the first block and chooses entry 1. The move buttons and the list end in
 * goEntry, which brings in another block when needed and clicks the thumbnail. Entries count from
 * 1 in athumbs and from 0 in the list. An entry whose record number is 0 has no photo record
 * behind it, and several methods branch on that.
 */
#include "screens/kr619s05.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

#include "claslibs/vklib/artwork.h"
#include "claslibs/vklib/containers.h"
#include "claslibs/vklib/photorecord.h"
#include "common/v6common/database/v6openfiles.h"
#include "common/v6common/photos/drives.h"
#include "common/v6common/photos/photofolders.h"
#include "common/v6common/photos/videos.h"
#include "session/store.h"
#include "ui/accessible.h"
#include "ui/named.h"
#include "ui/prompter.h"
#include "ui/readonly.h"
#include "xbase/datasession.h"

namespace kr619 {

namespace {

// Rows count from 1 and come as doubles, like the host's counters. A row outside the array or a
// value that is not text gives an empty string; the column is not checked.
QString cell(const session::Array& a, double row, size_t col) {
  if (row < 1 || row > static_cast<double>(a.rows())) return {};
  const session::Value& v = a(static_cast<size_t>(row), col);
  return v.isText() ? QString::fromStdString(v.text()) : QString();
}

// Gives 0 for a row outside the array or a value that is not a number, which callers read as an
// entry without a photo record.
double number(const session::Array& a, double row, size_t col) {
  if (row < 1 || row > static_cast<double>(a.rows())) return 0;
  const session::Value& v = a(static_cast<size_t>(row), col);
  return v.isNumber() ? v.num() : 0;
}

}  // namespace

// An empty args list leaves wanted_ empty. No table is read here; that waits for onLoad.
KR619S05::KR619S05(ui::Context& ctx, QWidget* parent, const QVariantList& args)
    : ui::Form(ctx, "KR619S05", parent), wanted_(args.value(0).toString()) {
  RowsxCols = kBlock;
  build();
}

session::Store& KR619S05::vars() { return ctx().vars; }
xbase::DataSession& KR619S05::data() { return ctx().data; }
ui::Prompter& KR619S05::prompter() { return ctx().prompter; }

void KR619S05::build() {
  setWindowTitle(kCaption);
  resize(1120, 780);  // until the user's own size is remembered
  auto* layout = new QVBoxLayout(this);

  auto* areaRow = new QHBoxLayout;
  areaBox_ = ui::readOnlyBox("areaname", this);
  areaRow->addWidget(ui::label("lblArea", "Garden area", this));
  areaRow->addWidget(areaBox_, 1);
  layout->addLayout(areaRow);

  auto* middle = new QHBoxLayout;
  holder_ = new vklib::picholder(this);
  holder_->setColumns(3);
  holder_->setMinimumWidth(2 * 150 + 40);  // narrower, it scrolls sideways too
  // Keeps the holder itself out of the tab order; showBlock chains the thumbnails instead.
  holder_->setFocusPolicy(Qt::NoFocus);
  middle->addWidget(holder_, 1);

  auto* right = new QVBoxLayout;
  image_ = new vklib::PictureBox("Image1", this);
  image_->setMinimumSize(280, 210);
  image_->setFrameShape(QFrame::StyledPanel);
  ui::describe(image_, "Large picture", "The photo chosen in the strip");
  right->addWidget(image_, 3);
  right->addWidget(ui::label("lblPhotos", "Photos", this));
  list_ = ui::named(new QListWidget(this), "picsindx");
  right->addWidget(list_, 2);
  right->addWidget(ui::label("lblDetails", "Photo details", this));
  details_ = ui::named(new QPlainTextEdit(this), "picfdets");
  ui::makeReadOnly(details_);
  right->addWidget(details_, 1);
  middle->addLayout(right, 1);
  layout->addLayout(middle, 1);

  auto* moves = new QHBoxLayout;
  first_ = ui::button("firstPic", "First", this);
  prevBlock_ = ui::button("PrevPic", "Previous Block", this);
  prev_ = ui::button("cmdPrev", "Previous", this);
  next_ = ui::button("cmdnext", "Next", this);
  nextBlock_ = ui::button("nextPic", "Next Block", this);
  last_ = ui::button("lastPic", "Last", this);
  for (QPushButton* b : {first_, prevBlock_, prev_, next_, nextBlock_, last_}) moves->addWidget(b);
  moves->addStretch();
  layout->addLayout(moves);

  edit_ = ui::button("cmdEdit", "Open Photo", this);
  edit_->setAccessibleDescription("Opens the chosen photo in the desktop's picture viewer, or plays the video");
  addFootRow(layout, {edit_});

  connectHandler(first_, &QPushButton::clicked, "firstPic.Click", &KR619S05::firstClick);
  connectHandler(prevBlock_, &QPushButton::clicked, "PrevPic.Click", &KR619S05::prevBlockClick);
  connectHandler(prev_, &QPushButton::clicked, "cmdPrev.Click", &KR619S05::prevClick);
  connectHandler(next_, &QPushButton::clicked, "cmdnext.Click", &KR619S05::nextClick);
  connectHandler(nextBlock_, &QPushButton::clicked, "nextPic.Click", &KR619S05::nextBlockClick);
  connectHandler(last_, &QPushButton::clicked, "lastPic.Click", &KR619S05::lastClick);
  connectHandler(edit_, &QPushButton::clicked, "cmdEdit.Click", &KR619S05::editClick);
  connectHandler(list_, &QListWidget::itemClicked, "picsindx.Click", &KR619S05::listChosen);
  connectHandler(ui::ControlEvents::of(list_), &ui::ControlEvents::enterPressed, "picsindx.KeyPress",
                 &KR619S05::listChosen);
  // Moving along the list with the arrow keys changes the details alone; the large picture waits
  // for a click or Enter. With no current row, -1 becomes 0, which showDetails answers by clearing
  // the box.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { showDetails(row + 1); });
}

void KR619S05::run(const QString& routine, const std::function<void()>& handler) { handle(routine, handler); }

void KR619S05::onLoad() {
  session::Store& v = vars();
  xbase::DataSession& d = data();
  // Tables open already are used as they are.
  v6common::V6openfiles(v, d);
  v6common::V6FillPTHS(v, d);
  v6common::fillDRVS(v, d);
  area_ = vklib::findArea(v, d, wanted_);
  if (!area_) {
    prompter().tell(ui::Icon::Exclamation, "Warning",
                    {"There is no garden area " + wanted_.trimmed() + " in this garden database"});
    return;
  }
  vklib::AreaThumbs entries = vklib::areaThumbs(v, d, prompter(), *area_);
  athumbs = entries.athumbs;
  NoOfPics = static_cast<double>(entries.count);
  for (double n = 1; n <= NoOfPics; ++n) {
    const QString text = cell(athumbs, n, 4).simplified();
    // One list row is added per entry, separators included, because goEntry and showDetails turn a
    // list row into an entry by adding 1. A separator captioned Roses reads "--- Roses ---".
    list_->addItem(number(athumbs, n, 5) == 0 && cell(athumbs, n, 1) == vklib::kSeparatorThumb ? "--- " + text + " ---"
                                                                                                 : text);
  }
}

void KR619S05::onInit() {
  areaBox_->setText(area_ ? area_->title : wanted_.trimmed());
  // Returns before showBlock and goEntry, as there is no entry to choose. The details box stays
  // empty when the area was not found, since onLoad has already told the user.
  if (NoOfPics == 0) {
    for (QPushButton* b : {first_, prevBlock_, prev_, next_, nextBlock_, last_, edit_}) b->setEnabled(false);
    details_->setPlainText(area_ ? "This area has no photos" : QString());
    list_->setFocus();
    return;
  }
  // Comes before goEntry, which compares its entry with the showfrom and showto set here.
  showBlock(1);
  goEntry(1);
}

void KR619S05::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  stripFont();
}

// The strip's names in the user's font, as the screen's boxes have it.
void KR619S05::stripFont() {
  if (holder_->font() != areaBox_->font()) holder_->setFont(areaBox_->font());
}

// Replaces the strip with the entries from showfrom to showto. With 30 entries and blocks of 24,
// from = 25 gives showto = min(30, 48) = 30, so the last block holds six thumbnails.
void KR619S05::showBlock(double from) {
  holder_->clearThumbs();
  stripFont();
  showfrom = from;
  showto = std::min(NoOfPics, from + RowsxCols - 1);
  // The strip is read after the area's name, before the list beside it.
  QWidget* before = areaBox_;
  for (double n = showfrom; n <= showto; ++n) {
    auto* t = new vklib::thumbs05(*this, n);
    const QString file = cell(athumbs, n, 1);
    const double record = number(athumbs, n, 5);
    t->tnfilename()->setText(file);
    // A name too long for its box shows its beginning rather than its end.
    t->tnfilename()->setCursorPosition(0);
    if (record == 0 && file == vklib::kSeparatorThumb) {
      t->setArtwork(vklib::kSeparatorThumb);
      t->setCaption(cell(athumbs, n, 4));
    } else {
      // goPhoto must come before storedPhoto, which is given no record number and so depends on
      // the record goPhoto has gone to.
      t->setCaption(vklib::goPhoto(data(), record).photoTitle);
      // A video gets the play artwork. Otherwise a picture stored in the database wins over the
      // file path in column 7, and record 0 skips the stored picture.
      if (cell(athumbs, n, 6) == "M") t->setArtwork(vklib::kPlayVideo);
      else if (QByteArray kept = record ? vklib::storedPhoto(data()) : QByteArray(); !kept.isEmpty())
        t->setPictureBytes(kept);
      else t->setPictureFile(cell(athumbs, n, 7));
    }
    holder_->add(t);
    // The thumbnails are new for each block, so the chain from areaBox_ through them to list_ has
    // to be made again each time.
    setTabOrder(before, t);
    before = t;
  }
  setTabOrder(before, list_);
  holder_->loadPictures();
}

// The empty case returns first because std::clamp needs its lower limit not to exceed its upper
// one. Block starts are 1, 25, 49 and so on: entry 30 gives floor(29 / 24) * 24 + 1 = 25, while
// entry 24 gives 1.
void KR619S05::goEntry(double n) {
  if (NoOfPics == 0) return;
  n = std::clamp(n, 1.0, NoOfPics);
  if (n < showfrom || n > showto) showBlock(std::floor((n - 1) / RowsxCols) * RowsxCols + 1);
  if (auto* t = qobject_cast<vklib::Thumb*>(container(n))) {
    // Choosing goes through the thumbnail's own click, so a button or list move takes the same
    // path as a mouse click.
    t->click();
    t->setFocus();
    holder_->ensureWidgetVisible(t);
  }
}

void KR619S05::prevClick() { goEntry(std::max(1.0, nowShowing - 1)); }
// The upper limit is left to goEntry's clamp, so Next on the last entry chooses that entry again.
void KR619S05::nextClick() { goEntry(nowShowing + 1); }
void KR619S05::firstClick() { goEntry(1); }
void KR619S05::lastClick() { goEntry(NoOfPics); }
void KR619S05::prevBlockClick() { goEntry(std::max(1.0, showfrom - RowsxCols)); }
// With 30 entries and showfrom at 25 this asks for 49, which goEntry brings back to 30. From the
// first block it lands on 25, the start of the next one.
void KR619S05::nextBlockClick() { goEntry(showfrom + RowsxCols); }

void KR619S05::listChosen() {
  if (list_->currentRow() >= 0) goEntry(list_->currentRow() + 1);
}

// Works on the photo record that is current in the session, so the caller must have gone to the
// wanted one first.
void KR619S05::getPicPaxNm() {
  const vklib::PhotoFile f = vklib::currentPhotoFile(vars(), data());
  cPaxFna = f.path;
  GotPath = f.found;
}

void KR619S05::showDetails(int row) {
  if (row < 1 || row > NoOfPics) {
    details_->clear();
    return;
  }
  // A separator or other entry without a record has just its caption to show.
  if (number(athumbs, row, 5) == 0) {
    details_->setPlainText(cell(athumbs, row, 4));
    return;
  }
  const vklib::PhotoFields f = vklib::goPhoto(data(), number(athumbs, row, 5));
  const QString file = cell(athumbs, row, 7);
  details_->setPlainText(f.photoTitle + "\n" + f.photodesc + "\n" +
                         (file.isEmpty() ? "File not found: " + f.picfname + "." + f.picftype : file));
}

void KR619S05::editClick() {
  const double n = nowShowing;
  if (n < 1 || number(athumbs, n, 5) == 0) return;
  // Goes to the record again, because showDetails and showBlock also call goPhoto and may have
  // left another photo current.
  vklib::goPhoto(data(), number(athumbs, n, 5));
  const vklib::PhotoFile f = vklib::currentPhotoFile(vars(), data());
  if (!f.found) {
    prompter().tell(ui::Icon::Exclamation, "Warning", {"The photo file cannot be found", f.path});
    return;
  }
  if (cell(athumbs, n, 6) == "M") {
    v6common::playVideo(vars(), data(), prompter(), f.path.toStdString());
    return;
  }
  // fromLocalFile keeps a path with spaces or a # intact, where parsing it as a web address would
  // not. A false result means the desktop could not pass the file on.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(f.path)))
    prompter().tell(ui::Icon::Exclamation, "Warning", {"No program is set to show this photo", f.path});
}

ui::Form* makeKR619S05(ui::Context& ctx, QWidget* parent, const QVariantList& args) {
  return new KR619S05(ctx, parent, args);
}

}  // namespace kr619
