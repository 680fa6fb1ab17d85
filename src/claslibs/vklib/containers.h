// The six thumbnail containers, as the photo screens place them. Each is
// named "img" and its entry number on its host screen, and a click on it
// shows its photo in the host's large image, fills the host's detail boxes,
// sets the host's navigation buttons and highlights it.
#pragma once

#include <QLabel>
#include <QLineEdit>

#include "claslibs/vklib/photorecord.h"
#include "claslibs/vklib/thumb.h"

namespace vklib {

// Click: the host's `thumbname` takes this picture's file name and the
// host's large image shows the picture.
class thumbnail : public Thumb {
  Q_OBJECT
 public:
  using Thumb::Thumb;

 protected:
  void onClick() override;
};

// Pictures listed in the session's `fils` (column 1 a name beginning "***"
// for a linked picture, column 6 the file under the host's `fpath`).
class weethumb : public Thumb {
  Q_OBJECT
 public:
  weethumb(PhotoHost& host, double entry, QWidget* parent = nullptr);
  QLineEdit* txtLinked() const { return linked_; }
  static constexpr double kBlockSize = 20;

 protected:
  void onClick() override;

 private:
  QLineEdit* linked_;
};

// `athumbs`: column 4 the `picheads` record, column 5 the picture's
// sequence number. The click fills the details only.
class thumbs74 : public Thumb {
  Q_OBJECT
 public:
  using Thumb::Thumb;

 protected:
  void onClick() override;
};

// A garden area's photos. `athumbs`: column 1 the thumbnail's file name
// ("GardenSeparator.gif" for a separator), column 2 the `gardpics` record,
// column 3 the picture number, column 5 the `picheads` record (0 for a
// separator). A right-click clicks, then presses the host's `cmdEdit`.
class thumbs05 : public Thumb {
  Q_OBJECT
 public:
  thumbs05(PhotoHost& host, double entry, QWidget* parent = nullptr);
  QLineEdit* tnfilename() const { return tnfilename_; }

 protected:
  void onClick() override;
  void onRightClick(const QPoint& at) override;

 private:
  QLineEdit* tnfilename_;
};

// Photos and videos. `athumbs`: column 2 the `gardpics` record, column 3
// the picture number, column 4 the `picheads` record, column 5 "M" for a
// video. A right-click clicks, then offers to refresh the thumbnail.
class thumbs42 : public Thumb {
  Q_OBJECT
 public:
  thumbs42(PhotoHost& host, double entry, QWidget* parent = nullptr);
  // The small play arrow over a video's thumbnail.
  QLabel* imgVidTN() const { return vidTN_; }
  void setVideo(bool on);

  static constexpr const char* kRefresh = "Refresh this Thumbnail image";

 protected:
  void onClick() override;
  void onRightClick(const QPoint& at) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QLabel* vidTN_;
};

// Photos of plants. `athumbs`: column 3 the picture number, column 4 the
// plant's details, column 5 the `picheads` record, column 7 the plant
// number.
class thumbs22 : public Thumb {
  Q_OBJECT
 public:
  thumbs22(PhotoHost& host, double entry, QWidget* parent = nullptr);
  QLineEdit* plname() const { return plname_; }

 protected:
  void onClick() override;

 private:
  // Shows the photo of the current `picheads` record; false when its file
  // was not found (the user is told, and the click ends).
  bool showPhoto(const PhotoFields& f);

  QLineEdit* plname_;
};

}  // namespace vklib
