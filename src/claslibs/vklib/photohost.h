// What the thumbnail containers use of the photo screen that holds them:
// its values, its controls, its methods and its tables. A photo screen
// implements this; a control it does not have is a null pointer, and the
// containers leave it alone.
#pragma once

#include <QList>
#include <functional>
#include <QPoint>
#include <QString>

#include "session/array.h"

class QLabel;
class QListWidget;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace session { class Store; }
namespace ui { class Prompter; }
namespace xbase { class DataSession; }

namespace vklib {

class PictureBox;

// One item of a shortcut menu: a caption whose letter after '&' is its
// access key, or a separator line.
struct MenuItem {
  QString caption;
  bool separator = false;
};

// The main form's shortcut-menu service.
class ShortMenu {
 public:
  virtual ~ShortMenu() = default;
  // Shows `items` at `at` (global coordinates); the number of the item
  // picked, counted from 1, or 0 for none.
  virtual int ShowMenu(const QList<MenuItem>& items, const QPoint& at) = 0;
};

// The menu as a pop-up at the mouse pointer.
ShortMenu& popupMenu();

class PhotoHost {
 public:
  virtual ~PhotoHost() = default;

  // Entry number of the selected thumbnail, 0 when none.
  double nowShowing = 0;
  // First and last entry of the block now shown, entries in all, per block.
  double showfrom = 1;
  double showto = 0;
  double NoOfPics = 0;
  double RowsxCols = 20;
  // One row per entry; which columns a class reads is the class's.
  session::Array athumbs;
  // Folder of the files of the session's `fils` (weethumb).
  QString fpath;
  // Full path and name of the photo shown.
  QString paxfna;
  // Set by getPicPaxNm(): the current `picheads` record's file and whether
  // it was found.
  QString cPaxFna;
  bool GotPath = false;
  double selPicSeq = 0;
  // What the screen's timer is to do next.
  QString timercode;

  // The screen, where the containers are found by their names ("img" and
  // the entry number).
  virtual QWidget* hostScreen() = 0;
  virtual session::Store& vars() = 0;
  virtual xbase::DataSession& data() = 0;
  virtual ui::Prompter& prompter() = 0;

  // The large image.
  virtual PictureBox* Image1() = 0;
  virtual QLineEdit* thumbname() { return nullptr; }
  virtual QLineEdit* justFileNa() { return nullptr; }
  virtual QPlainTextEdit* picfdets() { return nullptr; }
  virtual QPlainTextEdit* plantdets() { return nullptr; }
  virtual QListWidget* picsindx() { return nullptr; }
  virtual QListWidget* wpicsx() { return nullptr; }
  virtual QPushButton* cmdPrev() { return nullptr; }
  virtual QPushButton* cmdnext() { return nullptr; }
  virtual QPushButton* firstPic() { return nullptr; }
  virtual QPushButton* PrevPic() { return nullptr; }
  virtual QPushButton* nextPic() { return nullptr; }
  virtual QPushButton* lastPic() { return nullptr; }
  virtual QPushButton* getVidPhoto() { return nullptr; }
  virtual QPushButton* cmdEdit() { return nullptr; }
  virtual QLabel* imgVidArrow() { return nullptr; }
  virtual QTimer* pictimer() { return nullptr; }

  // Finds the current `picheads` record's photo file: sets cPaxFna and GotPath.
  virtual void getPicPaxNm() {}
  // Shows the picture's data (thumbs42).
  virtual void showPicdata() {}
  // What a click on `wpicsx` does.
  virtual void wpicsxClick() {}
  virtual ShortMenu& shortMenu() { return popupMenu(); }

  // Runs a container's handler `routine` ("img3.Click"): a screen runs it
  // through its error trap; by default an error is told in a message box
  // and the handler abandoned.
  virtual void run(const QString& routine, const std::function<void()>& handler);

  // The container named "img" followed by `entry`; null when there is none.
  QWidget* container(double entry);
};

}  // namespace vklib
