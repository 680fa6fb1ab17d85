// Where a remembered window goes on the desktop this machine has now.
//
// The suite's screens lived inside one main application window; this
// program has none, so the "main window" of a screen is the available area
// (the screen less its panels) of the monitor the window is on. Stored
// places are measured from the top-left corner of the whole desktop, every
// monitor's available area together, so that a window on any monitor keeps
// its place. A window is never put back where no monitor shows its title
// bar (a monitor gone away, a smaller desktop): it is moved onto the nearest
// one instead.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace v6common {

// The available areas of the monitors, in desktop coordinates; the first is
// the primary one.
struct Desktop {
  QList<QRect> areas;

  // The top-left corner stored places are measured from.
  QPoint origin() const;
  // The area of the monitor holding `point`, or else the nearest to it; an
  // empty rectangle when there are no monitors.
  QRect areaFor(const QPoint& point) const;
};

// The monitors of this machine now.
Desktop currentDesktop();

// A remembered place: top, left, width and height (the window's outer top
// left corner, measured from the desktop's origin, and its inner size).
struct StoredPlace {
  int t = 0, l = 0, w = 0, h = 0;
};

// The window's place to store: a top or left above or left of the desktop
// becomes 0.
StoredPlace placeToStore(const QPoint& frameTopLeft, const QSize& size, const Desktop& desktop);

// Where a window with a remembered place opens: its outer top-left corner in
// desktop coordinates and its inner size. The width is at most the main
// window's, the height at most the main window's less one title bar; the
// place is as stored unless no monitor would show the title bar.
struct Restored {
  QPoint topLeft;
  QSize size;
};
Restored restoredPlace(const StoredPlace& stored, const Desktop& desktop, int titleBarHeight);

// Whether a window at `frame` can be grabbed by its title bar on some
// monitor: enough of the bar (40 pixels, or all of a narrower window) shows.
bool titleBarShows(const QRect& frame, const Desktop& desktop, int titleBarHeight);

// One title bar's height, as the window system draws it.
int titleBarHeight();

}  // namespace v6common
