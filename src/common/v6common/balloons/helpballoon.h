// The balloon component HelpBalloonTL: a speech balloon drawn by the
// program, whose tail points to the top-left corner as designed and which
// the placement turns or mirrors. It holds the outline picture `image1`, the
// shape `shape1` behind the text and the text `balloontxt`.
#pragma once

#include <QLabel>
#include <QWidget>

namespace v6common {

// The turns of the platform's image rotation that balloons use.
enum BalloonTurn : int {
  kTurnNone = 0,
  kTurnHalf = 2,              // the tail at the bottom right
  kTurnMirrorLeftRight = 4,   // the tail at the top right
  kTurnMirrorTopBottom = 6,   // the tail at the bottom left
};

class HelpBalloonTL : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 240;
  static constexpr int kHeight = 130;
  static constexpr int kTail = 26;  // the tail's height

  explicit HelpBalloonTL(QWidget* parent = nullptr);

  // Turns the outline picture; the text and its shape move into the body.
  void setTurn(int turn);
  int turn() const { return turn_; }
  void setText(const QString& text);
  // The text and its shape sit `text` and `shape` pixels below the top.
  void placeText(int text, int shape);

  QLabel* image() const { return image_; }
  QWidget* shape() const { return shape_; }
  QLabel* text() const { return text_; }

 private:
  int turn_ = kTurnNone;
  QLabel* image_;
  QWidget* shape_;
  QLabel* text_;
};

// The outline as designed (tail up at the left), turned by `turn`.
QImage balloonPicture(int turn);

}  // namespace v6common
