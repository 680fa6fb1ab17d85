/*
 * Builds the frame around one thumbnail and turns mouse and key input into clicks that run through
 * the host. A picture source is set first, requestPicture passes it to a loader under `loadId_`,
 * and showThumb puts in the image that comes back. A click ends in the subclass's onClick, for
 * which the shared steps here move the highlight, reset the large image and set the browsing
 * buttons. Those steps read the selection, the picture count and `athumbs` from the host, so the
 * thumbnail holds no copy that could go stale.
 */
#include "claslibs/vklib/thumb.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <atomic>

#include "claslibs/vklib/artwork.h"
#include "claslibs/vklib/colours.h"
#include "claslibs/vklib/navigation.h"
#include "claslibs/vklib/thumbloader.h"
#include "ui/accessible.h"

namespace vklib {

namespace {

// Ids start at 1 and are not reused while the program runs, so a late picture for a deleted
// thumbnail is not taken for a newer one's.
quint64 nextLoadId() {
  static std::atomic<quint64> id{0};
  return ++id;
}

void enable(QPushButton* b, bool on) {
  // A host may lack a button, in which case its pointer is null and nothing is done.
  if (b) b->setEnabled(on);
}

}  // namespace

QLineEdit* containerBox(const QString& name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setReadOnly(true);
  // Disabled, the box takes no keyboard focus, which leaves the frame itself as the stop for keys.
  box->setEnabled(false);
  box->setFrame(false);
  box->setAlignment(Qt::AlignCenter);
  return box;
}

Thumb::Thumb(PhotoHost& host, double entry, QWidget* parent) : QFrame(parent), host_(host), loadId_(nextLoadId()) {
  // The name carries the entry number: entry 7 gives "img7". It has to be set before setCaption
  // below, which reads the number back through entry().
  setObjectName("img" + QString::number(static_cast<long long>(entry)));
  setFrameShape(QFrame::Box);
  setLineWidth(1);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  setBackColor(kUnhighlighted);
  parts_ = new QVBoxLayout(this);
  parts_->setContentsMargins(4, 4, 4, 4);
  parts_->setSpacing(2);
  image_ = new PictureBox("Image1", this);
  image_->setFixedSize(128, 96);
  thumbname_ = containerBox("thumbname", this);
  parts_->addWidget(image_, 0, Qt::AlignHCenter);
  parts_->addWidget(thumbname_);
  ui::describe(image_, "Picture");
  ui::describe(thumbname_, "Picture name");
  setCaption({});
  setAccessibleDescription("Enter shows this picture");
}

// Skips the three letters of "img"; a name with no number after them gives 0.
double Thumb::entry() const { return objectName().mid(3).toDouble(); }

void Thumb::setPictureFile(const QString& path) {
  file_ = path;
  bytes_.clear();
  artwork_.clear();
  // With the flags cleared, the next requestPicture asks again for the new source.
  requested_ = shown_ = false;
}

void Thumb::setPictureBytes(const QByteArray& bytes) {
  file_.clear();
  bytes_ = bytes;
  artwork_.clear();
  requested_ = shown_ = false;
}

void Thumb::setArtwork(const QString& name) {
  file_.clear();
  bytes_.clear();
  artwork_ = name;
  image_->showArtwork(name);
  // Artwork is drawn at once, so both flags are set and no loader is asked for it.
  requested_ = shown_ = true;
}

bool Thumb::requestPicture(ThumbLoader& loader, int priority) {
  // picholder calls this again on each scroll; false tells it not to count the request twice.
  if (requested_) return false;
  requested_ = true;
  if (!bytes_.isEmpty()) loader.requestBytes(loadId_, bytes_, priority);
  else loader.request(loadId_, file_, priority);
  return true;
}

void Thumb::showThumb(const QImage& image) {
  image_->showImage(image, file_);
  // A null image counts as shown too, since the placeholder is then in place.
  shown_ = true;
}

void Thumb::setCaption(const QString& text) {
  thumbname_->setText(text);
  // A name longer than the box is read from its beginning, and whole in
  // the tooltip.
  thumbname_->setCursorPosition(0);
  setToolTip(text);
  const QString n = QString::number(static_cast<long long>(entry()));
  setAccessibleName(text.isEmpty() ? "Picture " + n : "Picture " + n + ": " + text);
}

QColor Thumb::backColor() const { return palette().color(QPalette::Window); }

void Thumb::setBackColor(const QColor& c) {
  QPalette p = palette();
  p.setColor(QPalette::Window, c);
  // Dark text on every one of the pale back colours; the name boxes are
  // disabled, and still to be read.
  p.setColor(QPalette::WindowText, Qt::black);
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(60, 60, 60));
  // The name box takes the frame's colour as its own background, so a highlight covers it as well.
  p.setColor(QPalette::Disabled, QPalette::Base, c);
  setPalette(p);
}

void Thumb::click() {
  host_.run(objectName() + ".Click", [this] { onClick(); });
}

void Thumb::rightClick(const QPoint& at) {
  host_.run(objectName() + ".RightClick", [this, at] { onRightClick(at); });
}

void Thumb::onRightClick(const QPoint&) {}

void Thumb::unhighlightPrevious(double from, double to) {
  // Must run before the host's `nowShowing` moves to the new entry, or the old one is no longer
  // known. Both bounds count: with 11 to 20, entry 20 is reset and entry 10 is left alone.
  const double was = host_.nowShowing;
  if (was <= 0 || was < from || was > to) return;
  if (auto* previous = qobject_cast<Thumb*>(host_.container(was))) previous->setBackColor(kUnhighlighted);
}

void Thumb::prepareLarge() {
  if (PictureBox* large = host_.Image1()) large->prepare();
}

void Thumb::pictureButtons(double n) {
  // The qualifier is needed because the member of the same name hides the free function.
  PictureButtons b = vklib::pictureButtons(n, host_.NoOfPics);
  enable(host_.cmdPrev(), b.prev);
  enable(host_.cmdnext(), b.next);
}

void Thumb::rowButtons(double n) {
  // The limit here is the number of rows in `athumbs`, not the host's NoOfPics.
  PictureButtons b = vklib::rowButtons(n, athumbsRows());
  enable(host_.cmdPrev(), b.prev);
  enable(host_.cmdnext(), b.next);
}

void Thumb::blockButtons(double n, double blockSize) {
  BlockButtons b = vklib::blockButtons(n, host_.NoOfPics, host_.showfrom, blockSize);
  enable(host_.firstPic(), b.first);
  enable(host_.PrevPic(), b.prevBlock);
  enable(host_.nextPic(), b.nextBlock);
  enable(host_.lastPic(), b.last);
}

void Thumb::highlight(const QColor& colour) { setBackColor(colour); }

size_t Thumb::athumbsRows() const { return host_.athumbs.rows(); }

double Thumb::number(double row, size_t col) const {
  const session::Array& a = host_.athumbs;
  // Rows count from 1 and are checked before the cast, as a negative number has no valid size_t
  // value. With 5 rows, 2.7 reads row 2 and 5.5 is refused. An array reporting 0 columns still
  // lets column 1 through.
  if (row < 1 || row > static_cast<double>(a.rows()) || col > std::max<size_t>(a.cols(), 1)) return 0;
  const session::Value& v = a(static_cast<size_t>(row), col);
  return v.isNumber() ? v.num() : 0;
}

QString Thumb::text(double row, size_t col) const {
  const session::Array& a = host_.athumbs;
  if (row < 1 || row > static_cast<double>(a.rows()) || col > std::max<size_t>(a.cols(), 1)) return {};
  const session::Value& v = a(static_cast<size_t>(row), col);
  return v.isText() ? QString::fromStdString(v.text()) : QString();
}

void Thumb::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    setFocus(Qt::MouseFocusReason);
    click();
  } else if (e->button() == Qt::RightButton) {
    setFocus(Qt::MouseFocusReason);
    rightClick(e->globalPosition().toPoint());
  } else {
    QFrame::mousePressEvent(e);
  }
}

void Thumb::keyPressEvent(QKeyEvent* e) {
  const bool menu = e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && e->modifiers() & Qt::ShiftModifier);
  if (menu) {
    // A key press has no pointer position, so the middle of the frame stands in, in global
    // coordinates as rightClick expects.
    rightClick(mapToGlobal(rect().center()));
  } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
    click();
  } else {
    QFrame::keyPressEvent(e);
    // Returns before accept(), so a key not used here can still go on to the parent.
    return;
  }
  e->accept();
}

// The focus shows as a thicker frame, drawn inside the line in the
// margin around the parts, so that nothing moves as the focus goes by and
// no frame is left thick when the focus leaves.
void Thumb::paintEvent(QPaintEvent* e) {
  QFrame::paintEvent(e);
  if (!hasFocus()) return;
  QPainter p(this);
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
}

void Thumb::focusInEvent(QFocusEvent* e) {
  QFrame::focusInEvent(e);
  // paintEvent draws the focus frame, so gaining or losing focus needs a repaint.
  update();
}

void Thumb::focusOutEvent(QFocusEvent* e) {
  QFrame::focusOutEvent(e);
  update();
}

}  // namespace vklib
