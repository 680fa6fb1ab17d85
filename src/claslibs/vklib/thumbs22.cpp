/*
 * Shows the entry's photo large and describes it in two text boxes: plant, specimen and photo
 * texts in one, file name and folder in the other. onClick fills the first and hands over to
 * showPhoto, which tries the stored bytes before the file. The entry becomes the one now showing
 * just when showPhoto returns true.
 */
#include <QPlainTextEdit>

#include "claslibs/vklib/colours.h"
#include "claslibs/vklib/containers.h"
#include "claslibs/vklib/paths.h"
#include "claslibs/vklib/photorecord.h"
#include "claslibs/vklib/storedphoto.h"
#include "session/store.h"
#include "ui/accessible.h"
#include "ui/prompter.h"
#include "xbase/expr.h"

namespace vklib {

namespace {

// The folder of code `pathcd` as `pths` lists it.
QString folderText(const session::Store& vars, double pathcd) {
  // Column 2 of `pths` holds the code and column 1 the folder. A list with fewer than two columns,
  // or a matching row whose folder is not text, ends in the same "not found" answer as an unknown
  // code.
  if (vars.exists("pths") && vars.isArray("pths")) {
    const session::Array& pths = vars.array("pths");
    for (size_t row = 1; row <= pths.rows() && pths.cols() >= 2; ++row) {
      const session::Value& code = pths(row, 2);
      if (code.isNumber() && code.num() == pathcd && pths(row, 1).isText())
        return "in Folder: -" + QString::fromStdString(pths(row, 1).text());
    }
  }
  return "Path details not found in PATHS";
}

}  // namespace

thumbs22::thumbs22(PhotoHost& host, double entry, QWidget* parent) : Thumb(host, entry, parent) {
  plname_ = containerBox("plname", this);
  parts()->addWidget(plname_);
  ui::describe(plname_, "Plant");
}

void thumbs22::onClick() {
  const double n = entry();
  PhotoHost& h = host();
  unhighlightPrevious(h.showfrom, h.showto);
  prepareLarge();
  const PhotoFields f = goPhoto(h.data(), number(n, 5));
  const QString specimen = specimenText(h.data(), number(n, 3), number(n, 7));
  if (QPlainTextEdit* details = h.plantdets())
    details->setPlainText(text(n, 4) + "\n\n" + (specimen.isEmpty() ? QString() : specimen + "\n\n") + f.photoTitle +
                          "\n" + f.photodesc);
  // After a failure no new highlight is set and nowShowing keeps its earlier value, though
  // unhighlightPrevious has already run.
  if (!showPhoto(f)) return;
  h.nowShowing = n;
  pictureButtons(n);
  blockButtons(n, h.RowsxCols);
  highlight(kHighlighted);
}

bool thumbs22::showPhoto(const PhotoFields& f) {
  PhotoHost& h = host();
  PictureBox* large = h.Image1();
  QPlainTextEdit* details = h.picfdets();
  const QString name = "File name:- " + upperName(f.picfname) + ".";
  const QByteArray stored = storedPhoto(h.data());
  if (!stored.isEmpty()) {
    showStoredPhoto(h, stored);
    if (details)
      details->setPlainText(name + f.picftype + "\nIn folder Path No:- " +
                            QString::fromStdString(xbase::xbaseStr(f.picpathcd, 10, 0)));
    return true;
  }
  // The host answers through its own fields: GotPath says whether a file was found and cPaxFna
  // holds its path, so both are read after this call.
  h.getPicPaxNm();
  if (!h.GotPath) {
    const QString folder = folderText(h.vars(), f.picpathcd);
    if (details) details->setPlainText(name + f.picftype + "\n" + folder);
    if (large) large->clearPicture();
    h.prompter().tell(ui::Icon::Question, "Warning",
                      {"Unable to show this Image", folder, upperName(f.picfname) + "Type: " + f.picftype});
    return false;
  }
  if (large) large->showFile(h.cPaxFna);
  h.paxfna = h.cPaxFna;
  // The type as the host's getPicPaxNm left it in the session.
  const session::Store& vars = h.vars();
  const QString type = vars.exists("picftype") && !vars.isArray("picftype") && vars.get("picftype").isText()
                           ? QString::fromStdString(vars.get("picftype").text())
                           : QString();
  if (details) details->setPlainText(name + type + "\nIn folder:- " + folderPart(h.cPaxFna));
  return true;
}

}  // namespace vklib
