/*
 * On a click, puts the picture's bare file name in the name box and shows the picture large.
 */
#include <QLineEdit>

#include "claslibs/vklib/containers.h"
#include "claslibs/vklib/paths.h"

namespace vklib {

void thumbnail::onClick() {
  if (QLineEdit* name = host().thumbname()) name->setText(fileNamePart(pictureFile()));
  if (PictureBox* large = host().Image1()) {
    large->prepare();
    large->showFile(pictureFile());
  }
}

}  // namespace vklib
