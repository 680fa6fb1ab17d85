#include "common/v6common/balloons/helpballoon.h"

#include <QPainter>
#include <QPainterPath>

namespace v6common {

QImage balloonPicture(int turn) {
  const int w = HelpBalloonTL::kWidth, h = HelpBalloonTL::kHeight, t = HelpBalloonTL::kTail;
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath body;
  body.addRoundedRect(QRectF(1.5, t, w - 3, h - t - 1.5), 14, 14);
  QPainterPath tail;
  tail.moveTo(22, t + 2);
  tail.lineTo(4, 1.5);
  tail.lineTo(50, t + 2);
  tail.closeSubpath();
  QPainterPath outline = body.united(tail);
  p.setPen(QPen(QColor(90, 80, 30), 2));
  p.setBrush(QColor(255, 250, 205));
  p.drawPath(outline);
  p.end();
  switch (turn) {
    case kTurnHalf: return img.mirrored(true, true);
    case kTurnMirrorLeftRight: return img.mirrored(true, false);
    case kTurnMirrorTopBottom: return img.mirrored(false, true);
    default: return img;
  }
}

HelpBalloonTL::HelpBalloonTL(QWidget* parent) : QWidget(parent) {
  setFixedSize(kWidth, kHeight);
  setAttribute(Qt::WA_TranslucentBackground);
  image_ = new QLabel(this);
  image_->setObjectName("image1");
  image_->setGeometry(0, 0, kWidth, kHeight);
  shape_ = new QWidget(this);
  shape_->setObjectName("shape1");
  text_ = new QLabel(this);
  text_->setObjectName("balloontxt");
  text_->setWordWrap(true);
  text_->setTextFormat(Qt::PlainText);  // help texts are shown as written
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette pal = text_->palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  text_->setPalette(pal);
  setAccessibleName("Help balloon");
  setTurn(kTurnNone);
}

void HelpBalloonTL::setTurn(int turn) {
  turn_ = turn;
  image_->setPixmap(QPixmap::fromImage(balloonPicture(turn)));
  bool tailBelow = turn == kTurnHalf || turn == kTurnMirrorTopBottom;
  if (tailBelow) placeText(20, 10);
  else placeText(kTail + 16, kTail + 6);
}

void HelpBalloonTL::placeText(int text, int shape) {
  shape_->setGeometry(12, shape, kWidth - 24, kHeight - kTail - 12);
  text_->setGeometry(18, text, kWidth - 36, kHeight - kTail - 26);
  shape_->lower();
  image_->lower();
}

void HelpBalloonTL::setText(const QString& text) {
  text_->setText(text);
  text_->setAccessibleName(text);
}

}  // namespace v6common
