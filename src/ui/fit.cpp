#include "ui/fit.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "ui/accessible.h"
#include "ui/controlkind.h"

namespace ui {

namespace {

constexpr const char* kContentsProperty = "kr619ScrolledContents";

long long distanceSquared(const QRect& r, const QPoint& p) {
  long long dx = p.x() < r.left() ? r.left() - p.x() : (p.x() > r.right() ? p.x() - r.right() : 0);
  long long dy = p.y() < r.top() ? r.top() - p.y() : (p.y() > r.bottom() ? p.y() - r.bottom() : 0);
  return dx * dx + dy * dy;
}

// The height the layout needs at width `w`, wrapped labels included.
int neededHeight(QLayout* l, int w) {
  int h = l->totalMinimumSize().height();
  if (l->hasHeightForWidth()) h = std::max(h, l->totalHeightForWidth(w));
  return h;
}

// Wraps the labels of `screen` whose one line takes more than `widest`.
bool wrapLongLabels(QWidget& screen, int widest) {
  bool any = false;
  for (QLabel* label : screen.findChildren<QLabel*>()) {
    if (label->window() != &screen || kindOf(label) != ControlKind::Label || label->wordWrap()) continue;
    if (!label->text().contains(' ') || label->sizeHint().width() <= widest) continue;
    label->setWordWrap(true);
    any = true;
  }
  return any;
}

// Moves the screen's layout, with the controls it holds, into a scroll area
// that fills the screen.
QWidget* scrollControls(QWidget& screen) {
  QLayout* controls = screen.layout();
  auto* area = new QScrollArea(&screen);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  // Not a tab stop of its own: Tab goes from control to control, and the
  // area scrolls to the one that takes the focus.
  area->setObjectName("screenContents");
  area->setFocusPolicy(Qt::NoFocus);
  describe(area, "Screen contents", "The screen is larger than the desktop: its controls scroll");
  auto* contents = new QWidget;
  contents->setProperty(kContentsProperty, true);
  area->setWidget(contents);  // inside the screen first, so the controls keep their window and tab order
  contents->setLayout(controls);  // takes the layout and its controls from the screen
  screen.setMinimumSize(0, 0);
  auto* outer = new QVBoxLayout(&screen);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(area);
  area->show();
  return contents;
}

}  // namespace

int titleBarHeight() {
  QStyle* style = QApplication::style();
  return style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
}

QSize roomAt(const QPoint& at) {
  QSize room = areaAt(at).size();
  room.setHeight(room.height() - titleBarHeight());
  return room;
}

QRect areaAt(const QPoint& at) {
  QScreen* best = QGuiApplication::screenAt(at);
  if (!best) {
    long long bestDistance = std::numeric_limits<long long>::max();
    for (QScreen* s : QGuiApplication::screens()) {
      long long d = distanceSquared(s->availableGeometry(), at);
      if (d < bestDistance) {
        best = s;
        bestDistance = d;
      }
    }
  }
  return best ? best->availableGeometry() : QRect();
}

QWidget* scrolledContents(const QWidget* screen) {
  for (QScrollArea* area : screen->findChildren<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly))
    if (area->widget() && area->widget()->property(kContentsProperty).toBool()) return area->widget();
  return nullptr;
}

QList<QWidget*> controlsOnScreen(const QWidget* screen) {
  QList<QWidget*> out;
  for (QWidget* w : screenControls(screen)) {
    auto* area = qobject_cast<QScrollArea*>(w);
    if (area && area->widget()) out += controlsOnScreen(area->widget());
    else out << w;
  }
  return out;
}

Fit fitInto(QWidget& screen, const QSize& room) {
  QLayout* l = screen.layout();
  if (!l || room.width() <= 0 || room.height() <= 0) return Fit::AsIs;
  if (scrolledContents(&screen)) {
    screen.resize(screen.size().boundedTo(room));
    return Fit::Scrolled;
  }
  l->activate();
  Fit how = Fit::AsIs;
  auto fits = [&] {
    int w = std::clamp(screen.width(), l->totalMinimumSize().width(), room.width());
    int h = neededHeight(l, w);
    if (l->totalMinimumSize().width() > room.width() || h > room.height()) return false;
    screen.resize(w, std::clamp(screen.height(), h, room.height()));
    return true;
  };
  if (fits()) return how;
  if (wrapLongLabels(screen, room.width() / 2)) {
    how = Fit::Wrapped;
    l->invalidate();
    l->activate();
    if (fits()) return how;
  }
  QWidget* contents = scrollControls(screen);
  QSize need = contents->layout()->totalMinimumSize();
  QScrollBar probe(Qt::Vertical);
  int bar = probe.sizeHint().width();
  screen.resize(std::min(room.width(), need.width() + bar), std::min(room.height(), need.height() + bar));
  return Fit::Scrolled;
}

}  // namespace ui
