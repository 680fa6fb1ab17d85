// Keeping a screen within the desktop: no screen opens wider or higher than
// the available area of the monitor it is on (less one title bar in
// height). Long labels wrap first; where that is not enough, the screen's
// controls scroll inside it. The controls stay the screen's own: the
// framework's walks (ui::screenControls) see through the scrolled part.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace ui {

// The room for a window whose frame's top-left corner is `at`: the
// available area of the monitor holding that point, or of the nearest one,
// less one title bar in height.
QSize roomAt(const QPoint& at);
// The available area of the monitor holding `at`, or of the nearest one;
// empty when there is no monitor.
QRect areaAt(const QPoint& at);
// One title bar's height, as the window system draws it.
int titleBarHeight();

enum class Fit {
  AsIs,      // it fitted as laid out
  Wrapped,   // long labels now wrap
  Scrolled,  // its controls scroll
};

// Makes `screen`, a window with a layout, fit `room`: its size at most the
// room and at least what its layout needs. Labels wrap when one line of
// theirs takes more than half the room's width.
Fit fitInto(QWidget& screen, const QSize& room);

// The widget that holds a scrolled screen's controls; nullptr while the
// screen does not scroll.
QWidget* scrolledContents(const QWidget* screen);

// The controls placed directly on `screen` for the font and colour pass: a
// scroll area there (the one a screen scrolls in, or one of the screen's
// own) only holds controls for the screen, so the widget it scrolls counts
// as the screen, and the controls on that widget as placed on the screen.
QList<QWidget*> controlsOnScreen(const QWidget* screen);

}  // namespace ui
