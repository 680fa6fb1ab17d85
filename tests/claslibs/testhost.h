// A photo screen for the thumbnail containers' tests: every member the
// containers use, on a small garden of the four photo tables, with photo
// files in one folder (two good pictures, a damaged one, a still picture of
// a video) and the desktop's thumbnail cache in a scratch folder.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "claslibs/vklib/photohost.h"
#include "claslibs/vklib/picturebox.h"
#include "data/layouts/layouts.h"
#include "data/photos/samplejpeg.h"
#include "session/store.h"
#include "support/tempdir.h"
#include "ui/scriptedprompter.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace testsupport {

// The shortcut menu, answered by the test.
class ScriptedMenu : public vklib::ShortMenu {
 public:
  // The answer ShowMenu gives, set before the click. Items count from 1 and 0 chooses nothing.
  int pick = 0;
  // The items of the latest call only; each new menu replaces them.
  QList<vklib::MenuItem> shown;
  int ShowMenu(const QList<vklib::MenuItem>& items, const QPoint&) override {
    shown = items;
    return pick;
  }
};

// Real widgets, tables and variables behind the PhotoHost interface. The overrides further down
// hand the containers the same public members that the tests read, so a click's effect can be
// checked directly, and ownership stays with the host.
class TestHost : public QWidget, public vklib::PhotoHost {
 public:
  // Declared before the members that use it: photos is built from it, and as members are destroyed
  // in reverse order it outlives the session with its open tables.
  TempDir dir{"vklib"};
  std::filesystem::path photos = dir / "photos";
  session::Store store;
  xbase::DataSession session;
  ui::ScriptedPrompter boxes;
  ScriptedMenu menu;
  vklib::PictureBox* large;
  QLineEdit *name, *justName;
  QPlainTextEdit *fileDetails, *plantDetails;
  QListWidget *picsList, *wpicsList;
  QPushButton *prev, *next, *first, *prevBlock, *nextBlock, *last, *still, *edit;
  QLabel* arrow;
  // Nothing is connected to it here, so a refresh goes no further than starting it; the tests look
  // at its state and interval.
  QTimer timer;
  // Calls counted by getPicPaxNm, showPicdata, wpicsxClick and the click on cmdEdit, so a test can
  // also prove that something was not called.
  int pathLookups = 0, picdataShown = 0, wpicsxClicks = 0, edits = 0;

  TestHost() {
    // Never the user's own cache.
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString((dir / "cache").string()));
    std::filesystem::create_directories(photos);
    // Must exist before the first box() call, which adds each widget to layout().
    auto* layout = new QVBoxLayout(this);
    large = new vklib::PictureBox("Image1", this);
    large->resize(320, 240);
    layout->addWidget(large);
    name = box<QLineEdit>("thumbname");
    justName = box<QLineEdit>("justFileNa");
    fileDetails = box<QPlainTextEdit>("picfdets");
    plantDetails = box<QPlainTextEdit>("plantdets");
    picsList = box<QListWidget>("picsindx");
    wpicsList = box<QListWidget>("wpicsx");
    // 50 rows are enough for the largest screen in the tests, 45 entries; a current row beyond the
    // end could not be selected.
    for (int i = 0; i < 50; ++i) {
      picsList->addItem(QString::number(i + 1));
      wpicsList->addItem(QString::number(i + 1));
    }
    prev = box<QPushButton>("cmdPrev");
    next = box<QPushButton>("cmdnext");
    first = box<QPushButton>("firstPic");
    prevBlock = box<QPushButton>("PrevPic");
    nextBlock = box<QPushButton>("nextPic");
    last = box<QPushButton>("lastPic");
    still = box<QPushButton>("getVidPhoto");
    edit = box<QPushButton>("cmdEdit");
    QObject::connect(edit, &QPushButton::clicked, [this] { ++edits; });
    // Laid over the large image, in no layout.
    arrow = new QLabel(this);
    arrow->setObjectName("imgVidArrow");
    arrow->hide();

    const auto folder = dir.path() / "data";
    std::filesystem::create_directories(folder);
    // Each table is made empty from its layout and then opened, after which the tests reach it
    // through session.area() under the same name.
    for (const char* t : {"picheads", "gardpics", "plantpic", "specimen"}) {
      data::createTable(folder, *data::findLayout(t));
      session.use(folder, t);
    }
    store.set("initno", 9999999999.0);
    session::Array& pths = store.createArray("pths", 1, 3);
    // The folder for path code 3, the code photo() writes to `picpathcd`. The trailing slash lets
    // a file name be added directly.
    pths.setRow(1, {photos.string() + "/", 3.0, false});

    // The samples differ in size, so a test can tell from the image's size which one is shown:
    // Clematis is 150 wide and 200 high, Rose the other way round.
    data::photos::writeSampleJpeg(photos / "Rose.jpg", 3, 200, 150);
    data::photos::writeSampleJpeg(photos / "Clematis.jpg", 5, 150, 200);
    data::photos::writeSampleJpeg(photos / "Arch still.jpg", 7, 120, 90);
    // The blank after \xe0 ends the hex escape. The temporary stream closes at the end of the
    // statement, so the file is complete before a test reads it.
    std::ofstream(photos / "Broken.jpg") << "\xff\xd8\xff\xe0 not really a picture";
  }

  template <class Box>
  Box* box(const char* objectName) {
    // The host as parent owns the widget, so nothing deletes it by hand.
    auto* b = new Box(this);
    b->setObjectName(objectName);
    layout()->addWidget(b);
    return b;
  }

  // A `picheads` record; returns its record number.
  double photo(double picno, const std::string& file, const std::string& type, const std::string& oleflag = "P",
               const std::string& stored = {}, const std::string& still = {}) {
    // append() leaves the new record current, so the strpic update goes to it and recno() returns
    // its number, as a double because the athumbs rows hold it as one.
    xbase::WorkArea& h = session.area("picheads");
    h.append({{"picno", xbase::Value::number(picno)},
              {"picpathcd", xbase::Value::number(3)},
              {"picfname", xbase::Value::text(file)},
              {"picftype", xbase::Value::text(type)},
              {"phototitle", xbase::Value::text(file + " title")},
              {"photodesc", xbase::Value::text("Taken at Rosebank")},
              {"vidpicname", xbase::Value::text(still)},
              {"oleflag", xbase::Value::text(oleflag)}});
    // Left blank unless bytes are given, which makes the containers look for a file instead.
    if (!stored.empty()) h.replace("strpic", xbase::Value::binary(stored));
    return h.recno();
  }

  // Sets the host as a screen of `count` entries in blocks of `block`.
  void entries(double count, double block = 20, double from = 1) {
    NoOfPics = count;
    RowsxCols = block;
    showfrom = from;
    // The last block may be short: 45 entries from 41 in blocks of 20 give min(45, 60), which is
    // 45.
    showto = std::min(count, from + block - 1);
    // A new array of seven columns, so rows must be set after this call.
    athumbs = session::Array(static_cast<size_t>(count), 7);
  }

  QWidget* hostScreen() override { return this; }
  session::Store& vars() override { return store; }
  xbase::DataSession& data() override { return session; }
  ui::Prompter& prompter() override { return boxes; }
  vklib::PictureBox* Image1() override { return large; }
  QLineEdit* thumbname() override { return name; }
  QLineEdit* justFileNa() override { return justName; }
  QPlainTextEdit* picfdets() override { return fileDetails; }
  QPlainTextEdit* plantdets() override { return plantDetails; }
  QListWidget* picsindx() override { return picsList; }
  QListWidget* wpicsx() override { return wpicsList; }
  QPushButton* cmdPrev() override { return prev; }
  QPushButton* cmdnext() override { return next; }
  QPushButton* firstPic() override { return first; }
  QPushButton* PrevPic() override { return prevBlock; }
  QPushButton* nextPic() override { return nextBlock; }
  QPushButton* lastPic() override { return last; }
  QPushButton* getVidPhoto() override { return still; }
  QPushButton* cmdEdit() override { return edit; }
  QLabel* imgVidArrow() override { return arrow; }
  QTimer* pictimer() override { return &timer; }
  vklib::ShortMenu& shortMenu() override { return menu; }
  void showPicdata() override { ++picdataShown; }
  void wpicsxClick() override { ++wpicsxClicks; }

  // The file of the current `picheads` record in the photo folder; the
  // session's `picftype` set as a photo screen sets it.
  void getPicPaxNm() override {
    // Works on whichever `picheads` record is current, so the caller has to go to the photo's
    // record first.
    ++pathLookups;
    xbase::WorkArea& h = session.area("picheads");
    const std::string type(xbase::trim(h.get("picftype").str()));
    // Character fields are padded with blanks, hence the trimming. The type is lower-cased for the
    // file name only: Rose and JPG give Rose.jpg, while `picftype` keeps JPG.
    const auto file = photos / (std::string(xbase::trim(h.get("picfname").str())) + "." + xbase::lower(type));
    store.set("picftype", type);
    // The path is set even when no file is there, so GotPath is what tells the two cases apart.
    GotPath = std::filesystem::exists(file);
    cPaxFna = QString::fromStdString(file.string());
  }
};

}  // namespace testsupport
