/*
 * A click picks a photo without showing it large: it keeps the sequence from column 5, copies the
 * photo's fields to the session and writes its file name and type.
 */
#include <QPlainTextEdit>

#include "claslibs/vklib/colours.h"
#include "claslibs/vklib/containers.h"
#include "claslibs/vklib/photorecord.h"

namespace vklib {

void thumbs74::onClick() {
  const double n = entry();
  unhighlightPrevious(1, static_cast<double>(athumbsRows()));
  host().selPicSeq = number(n, 5);
  const PhotoFields f = goPhoto(host().data(), number(n, 4));
  copyPhotoFields(host().vars(), f);
  if (QPlainTextEdit* details = host().picfdets()) details->setPlainText(f.picfname + "." + f.picftype);
  host().nowShowing = n;
  highlight(kHighlighted);
}

}  // namespace vklib
