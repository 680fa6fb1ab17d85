/*
 * Converts a window's outer corner to an offset from the desktop's origin for storing, and adds
 * the origin back when restoring. The calculations work on the Desktop and title bar height passed
 * in; only currentDesktop and titleBarHeight ask Qt. Restoring limits the size first, then tests
 * the title bar of that reduced frame, and moves the frame only when the test fails.
 */
#include "common/v6common/framework/windowplace.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <limits>

namespace v6common {

namespace {

// How far `p` lies outside `r` (0 inside), as the square of the distance.
long long distanceSquared(const QRect& r, const QPoint& p) {
  long long dx = p.x() < r.left() ? r.left() - p.x() : (p.x() > r.right() ? p.x() - r.right() : 0);
  long long dy = p.y() < r.top() ? r.top() - p.y() : (p.y() > r.bottom() ? p.y() - r.bottom() : 0);
  return dx * dx + dy * dy;
}

// `v` moved into [low, high]; `low` when the range is empty.
int clampInto(int v, int low, int high) { return high < low ? low : std::clamp(v, low, high); }

constexpr int kGrip = 40;

}  // namespace

QPoint Desktop::origin() const {
  QRect all;
  // The union starts from a null rectangle, which adds nothing, so (0,0) is not drawn in: monitors
  // starting at x 100 and 2020 give x 100.
  for (const QRect& a : areas) all = all.united(a);
  return all.topLeft();
}

QRect Desktop::areaFor(const QPoint& point) const {
  QRect best;
  long long bestDistance = std::numeric_limits<long long>::max();
  for (const QRect& a : areas) {
    long long d = distanceSquared(a, point);
    // Strictly less, so on a tie the earlier area wins, and currentDesktop puts the primary one
    // first.
    if (d < bestDistance) {
      best = a;
      bestDistance = d;
    }
  }
  return best;
}

Desktop currentDesktop() {
  Desktop d;
  if (QScreen* primary = QGuiApplication::primaryScreen()) d.areas << primary->availableGeometry();
  for (QScreen* s : QGuiApplication::screens())
    if (s != QGuiApplication::primaryScreen()) d.areas << s->availableGeometry();
  return d;
}

StoredPlace placeToStore(const QPoint& frameTopLeft, const QSize& size, const Desktop& desktop) {
  QPoint rel = frameTopLeft - desktop.origin();
  return {std::max(0, rel.y()), std::max(0, rel.x()), size.width(), size.height()};
}

bool titleBarShows(const QRect& frame, const Desktop& desktop, int titleBarHeight) {
  QRect bar(frame.topLeft(), QSize(frame.width(), std::max(1, titleBarHeight)));
  int wide = std::min(kGrip, std::max(1, frame.width()));
  int high = std::max(1, titleBarHeight / 2);
  for (const QRect& a : desktop.areas) {
    // Areas are tested one by one, not added up: for a bar 30 high on a window 800 wide, 40 by 15
    // pixels must show on a single monitor.
    QRect shown = bar.intersected(a);
    if (shown.width() >= wide && shown.height() >= high) return true;
  }
  return false;
}

Restored restoredPlace(const StoredPlace& stored, const Desktop& desktop, int titleBarHeight) {
  QPoint at = desktop.origin() + QPoint(stored.l, stored.t);
  QRect main = desktop.areaFor(at);
  Restored r;
  r.size = QSize(std::max(1, std::min(stored.w, main.width())),
                 std::max(1, std::min(stored.h, main.height() - titleBarHeight)));
  r.topLeft = at;
  QRect frame(at, QSize(r.size.width(), r.size.height() + titleBarHeight));
  if (!main.isEmpty() && !titleBarShows(frame, desktop, titleBarHeight)) {
    // right() is the last pixel inside, hence the + 1: in an area from 0 to 1919 a frame 800 wide
    // starts at 1120 at most.
    r.topLeft.setX(clampInto(at.x(), main.left(), main.right() + 1 - frame.width()));
    r.topLeft.setY(clampInto(at.y(), main.top(), main.bottom() + 1 - frame.height()));
  }
  return r;
}

int titleBarHeight() {
  QStyle* style = QApplication::style();
  return style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
}

}  // namespace v6common
