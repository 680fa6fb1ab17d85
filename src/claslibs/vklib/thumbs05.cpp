/*
 * Selects a photo by its thumbnail: a click looks up the photo record, copies its fields to the
 * session and shows the picture large, from stored bytes when there are some, else from the file
 * the host finds. Separators take a short way out. A right click makes the same selection first,
 * so that the edit button it then presses works on this picture.
 */
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "claslibs/vklib/artwork.h"
#include "claslibs/vklib/colours.h"
#include "claslibs/vklib/containers.h"
#include "claslibs/vklib/photorecord.h"
#include "claslibs/vklib/storedphoto.h"
#include "ui/accessible.h"

namespace vklib {

thumbs05::thumbs05(PhotoHost& host, double entry, QWidget* parent) : Thumb(host, entry, parent) {
  tnfilename_ = containerBox("tnfilename", this);
  parts()->addWidget(tnfilename_);
  ui::describe(tnfilename_, "File name");
  setAccessibleDescription("Enter shows this picture; the menu key shows it and edits it");
}

void thumbs05::onClick() {
  const double n = entry();
  PhotoHost& h = host();
  unhighlightPrevious(h.showfrom, h.showto);
  PictureBox* large = h.Image1();
  if (number(n, 5) == 0) {  // a separator
    if (text(n, 1) == QLatin1String(kSeparatorThumb)) {
      if (large) large->showArtwork(kSeparatorLarge);
      h.nowShowing = n;
    } else if (large) {
      large->clearPicture();
    }
    // Leaves before goPhoto and copyPhotoFields, as a separator has no photo number to look up.
    return;
  }
  prepareLarge();
  const PhotoFields f = goPhoto(h.data(), number(n, 5));
  copyPhotoFields(h.vars(), f);
  goGardenPhoto(h.data(), number(n, 2));
  const QByteArray stored = storedPhoto(h.data());
  if (!stored.isEmpty()) {
    showStoredPhoto(h, stored);
  } else {
    h.getPicPaxNm();
    if (!h.GotPath) {
      h.cPaxFna = "xxxxxxxx";
      if (large) large->clearPicture();
    }
  }
  if (f.oleflag == "M") {
    if (large) large->showArtwork(kPlayVideo);
  } else if (stored.isEmpty() && h.GotPath && large) {
    large->showFile(h.cPaxFna);
  }
  // Entries count from 1 and list rows from 0: entry 3 selects row 2.
  if (QListWidget* list = h.picsindx()) list->setCurrentRow(static_cast<int>(n) - 1);
  h.nowShowing = n;
  pictureButtons(n);
  blockButtons(n, h.RowsxCols);
  highlight(kHighlighted05);
}

void thumbs05::onRightClick(const QPoint&) {
  onClick();
  if (QPushButton* edit = host().cmdEdit(); edit && edit->isEnabled()) edit->click();
}

}  // namespace vklib
