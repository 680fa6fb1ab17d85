/*
 * Selects a photo or video by its thumbnail. A click loads the record into the session and shows
 * the picture large; for a video that is its still picture with an arrow over it, or the
 * play-video artwork when there is no such file. A right click makes the same selection and then
 * offers a refresh, which is left to the host's timer.
 */
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

#include "claslibs/vklib/artwork.h"
#include "claslibs/vklib/colours.h"
#include "claslibs/vklib/containers.h"
#include "claslibs/vklib/paths.h"
#include "claslibs/vklib/photorecord.h"
#include "ui/accessible.h"
#include "ui/prompter.h"

namespace vklib {

thumbs42::thumbs42(PhotoHost& host, double entry, QWidget* parent) : Thumb(host, entry, parent) {
  vidTN_ = new QLabel(this);
  vidTN_->setObjectName("imgVidTN");
  vidTN_->setPixmap(QPixmap::fromImage(artwork(kVideoArrowTN)));
  // Clicks on the arrow pass through to the widget beneath, so it does not block the thumbnail.
  vidTN_->setAttribute(Qt::WA_TransparentForMouseEvents);
  ui::describe(vidTN_, "Video");
  vidTN_->hide();
  setAccessibleDescription("Enter shows this picture; the menu key opens its shortcut menu");
}

void thumbs42::setVideo(bool on) {
  vidTN_->setVisible(on);
  vidTN_->raise();
}

void thumbs42::resizeEvent(QResizeEvent* e) {
  Thumb::resizeEvent(e);
  // The base class handles the resize first, so that the 4-pixel offset is taken from where the
  // picture then stands.
  vidTN_->move(Image1()->geometry().topLeft() + QPoint(4, 4));
}

void thumbs42::onClick() {
  const double n = entry();
  PhotoHost& h = host();
  unhighlightPrevious(1, static_cast<double>(athumbsRows()));
  prepareLarge();
  const PhotoFields f = goPhoto(h.data(), number(n, 4));
  copyPhotoFields(h.vars(), f, true);
  PictureBox* large = h.Image1();
  QLabel* arrow = h.imgVidArrow();
  // Hidden for each pick and shown again below for a video, so a plain photo never keeps the
  // button of an earlier one.
  if (QPushButton* still = h.getVidPhoto()) still->hide();
  if (text(n, 5) == "M") {
    const QString picture = existingFile(f.VidPicName);
    if (!picture.isEmpty()) {
      if (large) large->showFile(picture);
      if (arrow && large) {
        // The arrow's top left corner lands on the centre of the large picture. mapTo needs the
        // arrow's parent to be an ancestor of the large box.
        arrow->move(large->mapTo(arrow->parentWidget(), large->rect().center()));
        arrow->show();
        arrow->raise();
      }
    } else {
      if (arrow) arrow->hide();
      if (large) large->showArtwork(kPlayVideo);
    }
    if (QPushButton* still = h.getVidPhoto()) still->show();
  } else {
    if (arrow) arrow->hide();
    h.getPicPaxNm();
    if (!h.GotPath) {
      h.cPaxFna = "xxxxxxxx";
      if (large) large->clearPicture();
    } else if (large) {
      large->showFile(h.cPaxFna);
    }
  }
  if (QListWidget* list = h.wpicsx()) list->setCurrentRow(static_cast<int>(n) - 1);
  h.nowShowing = n;
  rowButtons(n);
  highlight(kHighlighted);
  h.showPicdata();
  h.wpicsxClick();
}

void thumbs42::onRightClick(const QPoint& at) {
  onClick();
  const double n = entry();
  PhotoHost& h = host();
  const int picked = h.shortMenu().ShowMenu({{{}, true}, {"&Refresh this Thumbnail image"}, {{}, true}}, at);
  if (picked != 2) return;
  if (!h.container(n))
    h.prompter().tell(ui::Icon::Question, "Warning", {"Invalid Image - Cannot Refresh this thumbnail"});
  goPhoto(h.data(), number(n, 4));
  // Set before the timer starts, so that the code is in place when it fires 150 ms later.
  h.timercode = "TNREFRESHED";
  if (QTimer* timer = h.pictimer()) timer->start(150);
}

}  // namespace vklib
