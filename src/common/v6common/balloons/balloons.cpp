#include "common/v6common/balloons/balloons.h"

#include <QCheckBox>
#include <QWidget>

#include "common/v6common/balloons/helpballoon.h"
#include "common/v6common/help/messagerow.h"
#include "data/folders.h"
#include "data/tableuse.h"
#include "ui/vars.h"

namespace v6common {

namespace {

constexpr const char* kBalloonName = "BGimg";

QCheckBox* balloonsBox(QWidget* screen) {
  for (QCheckBox* box : screen->findChildren<QCheckBox*>())
    if (box->objectName().compare("chkballoons", Qt::CaseInsensitive) == 0) return box;
  return nullptr;
}

}  // namespace

void getBalloonStatus(ui::Context& ctx, QWidget* screen, const QString& formname) {
  screen->setProperty("showBalloons", false);
  screen->setProperty("objBalloon", QString());
  QCheckBox* box = balloonsBox(screen);
  if (box) box->setChecked(false);
  data::TableUse balloons(ctx.data, data::programFolder(ctx.vars), "balloons", data::WhenMissing::Skip, "formname");
  if (!balloons.available() || !balloons.seekKey(formname.toStdString())) return;
  if (box && balloons->get("showthem").boolean()) box->setChecked(true);
}

BalloonPlace balloonPlacement(const QString& code, const QRect& c, const QSize& b) {
  BalloonPlace p;
  if (code == QLatin1String("BR")) {
    p = {kTurnHalf, {c.left() - b.width(), c.top() - b.height()}, true};
  } else if (code == QLatin1String("BLL")) {
    p = {kTurnMirrorTopBottom, {c.left(), c.top() - b.height()}, true};
  } else if (code == QLatin1String("BL")) {
    p = {kTurnMirrorTopBottom, {c.left() + c.width(), c.top() - b.height()}, true};
  } else if (code == QLatin1String("TRT")) {
    p = {kTurnMirrorLeftRight, {c.left() - b.width(), c.top()}, false};
  } else if (code == QLatin1String("TR")) {
    p = {kTurnMirrorLeftRight, {c.left() - b.width(), c.top() + c.height()}, false};
  } else if (code == QLatin1String("TLL")) {
    p = {kTurnNone, {c.left(), c.top() + c.height()}, false};
  } else {
    p = {kTurnNone, {c.left() + c.width(), c.top() + c.height()}, false};
  }
  return p;
}

void showHelpballoon(ui::Context& ctx, QWidget* screen, QWidget* control, const QString& callcode, bool on,
                     const QString& code) {
  if (!on) {
    // A balloon left up would block every later one.
    burstBalloon(screen);
    screen->setProperty("objBalloon", QString());
    return;
  }
  std::optional<MessageRow> row = findMessage(ctx.vars, ctx.data, callcode.toStdString(), data::WhenMissing::Skip);
  QString text = row ? QString::fromStdString(ui::vars::flag(ctx.vars, "pa_altlang") ? row->omesage : row->mesage)
                     : QString("Help message not found");
  QRect at(control->mapTo(screen, QPoint(0, 0)), control->size());
  BalloonPlace place = balloonPlacement(code, at, QSize(HelpBalloonTL::kWidth, HelpBalloonTL::kHeight));
  if (screen->findChild<QWidget*>(kBalloonName)) return;

  auto* balloon = new HelpBalloonTL(screen);
  balloon->setObjectName(kBalloonName);
  screen->setProperty("objBalloon", QString(kBalloonName));
  balloon->setTurn(place.turn);
  balloon->move(place.at);
  balloon->setText(text.trimmed());
  balloon->raise();
  balloon->show();
}

void burstBalloon(QWidget* screen) {
  QString name = screen->property("objBalloon").toString();
  if (!name.isEmpty())
    if (QWidget* balloon = screen->findChild<QWidget*>(name)) delete balloon;
  screen->setProperty("objBalloon", QString());
}

}  // namespace v6common
