// What every thumbnail container has: its name "img" and its entry number,
// its picture (`Image1`) and name box (`thumbname`), the back colour that
// marks the selection, and the mouse and keys that click it (Enter or
// Space clicks, the menu key or Shift+F10 right-clicks). Each class says
// what its click does to the host screen.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QPoint>
#include <QString>
#include <QVBoxLayout>

#include "claslibs/vklib/photohost.h"
#include "claslibs/vklib/picturebox.h"

namespace vklib {

class ThumbLoader;

class Thumb : public QFrame {
  Q_OBJECT
 public:
  Thumb(PhotoHost& host, double entry, QWidget* parent = nullptr);

  // The entry number, read from the container's name.
  double entry() const;

  PictureBox* Image1() const { return image_; }
  QLineEdit* thumbname() const { return thumbname_; }

  // What the container's picture is made from: a photo file, the bytes of
  // a photo stored in a record, or one of the library's pictures.
  void setPictureFile(const QString& path);
  void setPictureBytes(const QByteArray& bytes);
  void setArtwork(const QString& name);
  const QString& pictureFile() const { return file_; }
  // Asks `loader` for the picture once; true when it asked now.
  bool requestPicture(ThumbLoader& loader, int priority);
  bool pictureRequested() const { return requested_; }
  // The picture made (a null image shows the placeholder).
  void showThumb(const QImage& image);
  bool pictureShown() const { return shown_; }
  quint64 loadId() const { return loadId_; }

  // The name shown under the picture, also the container's name for a
  // screen reader.
  void setCaption(const QString& text);

  QColor backColor() const;
  void setBackColor(const QColor& c);

  // A click and a right-click on the container (at `at`, global).
  void click();
  void rightClick(const QPoint& at);

 protected:
  virtual void onClick() = 0;
  virtual void onRightClick(const QPoint& at);

  PhotoHost& host() { return host_; }

  // The steps of a click the classes share.
  // Sets the previous selection back to the un-highlighted colour when it
  // lies in `from` to `to` and its container is there.
  void unhighlightPrevious(double from, double to);
  // The large image scaled with its proportions kept, not rotated or flipped.
  void prepareLarge();
  void pictureButtons(double n);
  void rowButtons(double n);
  void blockButtons(double n, double blockSize);
  void highlight(const QColor& colour);
  size_t athumbsRows() const;
  // A cell of the host's `athumbs` as a number or as text (0 or empty
  // when the row or column is not there or holds another kind).
  double number(double row, size_t col) const;
  QString text(double row, size_t col) const;

  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

  // The layout of the container's parts, for the classes that add some.
  QVBoxLayout* parts() const { return parts_; }

 private:
  PhotoHost& host_;
  PictureBox* image_;
  QLineEdit* thumbname_;
  QVBoxLayout* parts_;
  QString file_;
  QByteArray bytes_;
  QString artwork_;
  bool requested_ = false;
  bool shown_ = false;
  quint64 loadId_;
};

// A text box of a container: disabled and read-only.
QLineEdit* containerBox(const QString& name, QWidget* parent);

}  // namespace vklib
