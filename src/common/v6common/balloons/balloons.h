// Help balloons on the screens that offer them: whether they are on for a
// screen (`balloons`), showing one beside a control with its help text and
// removing it again.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "ui/context.h"

class QWidget;

namespace v6common {

// Adds the properties `showBalloons` (false) and `objBalloon` (empty) to
// `screen` and ticks its `chkBalloons` check box when `balloons` has the
// screen with `showthem` true.
void getBalloonStatus(ui::Context& ctx, QWidget* screen, const QString& formname);

struct BalloonPlace {
  int turn = 0;
  QPoint at;           // the balloon's top-left corner on the screen
  bool tailBelow = false;  // the text moves up into the body
};

// Where a balloon goes for placement code `code` (compared exactly) beside
// a control at `control`, the balloon being `balloon` in size.
BalloonPlace balloonPlacement(const QString& code, const QRect& control, const QSize& balloon);

// Shows the help text of `callcode` in a balloon beside `control`, placed by
// `code`; nothing while `on` is false (a balloon on show is removed then).
// Only one balloon shows at a time: while one is up, another call changes
// nothing.
void showHelpballoon(ui::Context& ctx, QWidget* screen, QWidget* control, const QString& callcode, bool on,
                     const QString& code);

// Removes the balloon on show, if any.
void burstBalloon(QWidget* screen);

}  // namespace v6common
