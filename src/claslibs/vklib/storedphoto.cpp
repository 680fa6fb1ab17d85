/*
 * Decodes a photo's bytes through the session's temporary folder and shows the result in the
 * host's large image, if it has one.
 */
#include "claslibs/vklib/storedphoto.h"

#include "claslibs/vklib/photohost.h"
#include "claslibs/vklib/photorecord.h"
#include "claslibs/vklib/picturebox.h"
#include "xbase/datasession.h"

namespace vklib {

void showStoredPhoto(PhotoHost& host, const QByteArray& bytes) {
  const QImage picture = readStoredPhoto(bytes, QString::fromStdString(host.data().tempFolder().string()));
  if (PictureBox* large = host.Image1()) large->showImage(picture, "strpic");
}

}  // namespace vklib
