/*
 * A click shows a file from the session's `fils` list, with the entry number as its row. No photo
 * record is read: column 6 gives the file, and column 1 serves just to mark linked ones.
 */
#include <QLineEdit>

#include "claslibs/vklib/colours.h"
#include "claslibs/vklib/containers.h"
#include "ui/accessible.h"
#include "claslibs/vklib/paths.h"
#include "session/store.h"

namespace vklib {

weethumb::weethumb(PhotoHost& host, double entry, QWidget* parent) : Thumb(host, entry, parent) {
  linked_ = containerBox("txtLinked", this);
  parts()->addWidget(linked_);
  ui::describe(linked_, "Linked");
}

void weethumb::onClick() {
  const double n = entry();
  unhighlightPrevious(host().showfrom, host().showto);
  prepareLarge();
  QString name, file;
  session::Store& vars = host().vars();
  if (vars.exists("fils") && vars.isArray("fils")) {
    const session::Array& fils = vars.array("fils");
    // The entry is checked before it serves as an index; outside the list both texts stay empty
    // and the path is fpath alone.
    if (n >= 1 && n <= static_cast<double>(fils.rows()) && fils.cols() >= 6) {
      const session::Value& c1 = fils(static_cast<size_t>(n), 1);
      const session::Value& c6 = fils(static_cast<size_t>(n), 6);
      if (c1.isText()) name = QString::fromStdString(c1.text());
      if (c6.isText()) file = QString::fromStdString(c6.text());
    }
  }
  // Joined as they stand, so the slash between folder and file has to be in one of them.
  const QString path = host().fpath + file;
  if (PictureBox* large = host().Image1()) large->showFile(path);
  host().paxfna = path;
  if (QLineEdit* box = host().justFileNa())
    box->setText(fileNamePart(path) + (name.startsWith("***") ? " (Linked)" : ""));
  host().nowShowing = n;
  pictureButtons(n);
  blockButtons(n, kBlockSize);
  highlight(kHighlighted);
}

}  // namespace vklib
