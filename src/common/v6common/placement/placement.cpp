/*
 * Enlarges windows and their controls from the design size to the user's screen, and places
 * windows in a corner or the centre of the screen or of a parent window. The placing functions and
 * `rescale` first store `widthratio` and `heightratio` in the session store; `resizeme` and
 * `resizeme2` then read them from there, so the ratios must be set before a control is scaled.
 * Scaling is applied only when the width ratio is above 1, and it starts from the current sizes,
 * so placing the same window again enlarges it again.
 */
#include "common/v6common/placement/placement.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QTableView>
#include <QWidget>
#include <cmath>

#include "session/store.h"
#include "ui/controlkind.h"
#include "ui/vars.h"

namespace kr004p01 {

namespace {

// The screen a window is placed on: its available area, in
// device-independent pixels.
QRect availableArea(const QWidget* w) {
  // Without a widget or a screen of its own the primary screen counts, and with no screen at all
  // the design size, which makes both ratios 1.
  QScreen* s = w ? w->screen() : nullptr;
  if (!s) s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect(0, 0, kDesignWidth, kDesignHeight);
}

QSize screenSize(const session::Store& vars, const QWidget* w) {
  QRect area = availableArea(w);
  // `scrwidth` and `scrheight` go before the real screen, each on its own, when they are above 0.
  double sw = ui::vars::number(vars, "scrwidth"), sh = ui::vars::number(vars, "scrheight");
  return {sw > 0 ? static_cast<int>(sw) : area.width(), sh > 0 ? static_cast<int>(sh) : area.height()};
}

// The screen's origin on the desktop, for windows; a control's places are
// its parent's.
QPoint screenOrigin(const QWidget* w) { return w->isWindow() ? availableArea(w).topLeft() : QPoint(); }

double ratio(const session::Store& vars, const char* name) {
  double r = ui::vars::number(vars, name);
  // A ratio of 0 or less would collapse the controls, so it counts as 1, no change.
  return r > 0 ? r : 1;
}

double addToFont(const session::Store& vars) {
  // Only a missing `addtofont` becomes 1; a stored 0 is kept and leaves the fonts as they are.
  return ui::vars::exists(vars, "addtofont") ? ui::vars::number(vars, "addtofont") : 1;
}

// Rounds to the nearest pixel, halves away from zero: 101 at 1.5 is 151.5 and becomes 152.
int scaled(int v, double r) { return static_cast<int>(std::lround(v * r)); }

bool layoutHolds(const QLayout* layout, const QWidget* w) {
  if (!layout) return false;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == w) return true;
    // Layouts nest, so a widget may sit in an inner one; for an item that is no layout the pointer
    // is null and the call returns false.
    if (layoutHolds(item->layout(), w)) return true;
  }
  return false;
}

// A control that a layout places is moved and sized by its layout when its
// window grows; only a control placed by hand takes the ratios itself.
bool placedByHand(const QWidget* w) {
  return w->isWindow() || !w->parentWidget() || !layoutHolds(w->parentWidget()->layout(), w);
}

void addPoints(QWidget* w, double points) {
  QFont f = w->font();
  // A Qt font is sized in points or in pixels, and the unused size reads -1. The floor of 1 keeps
  // a negative `addtofont` from giving a size Qt rejects.
  if (f.pointSizeF() > 0) f.setPointSizeF(std::max(1.0, f.pointSizeF() + points));
  else if (f.pixelSize() > 0) f.setPixelSize(std::max(1, f.pixelSize() + static_cast<int>(points)));
  w->setFont(f);
}

void setFontSize(QWidget* w, double size) {
  QFont f = w->font();
  // Rounded down, so 9 points at 1.25 are 11.25 and become 11. A font sized in pixels is left
  // alone.
  if (f.pointSizeF() > 0) f.setPointSizeF(std::max(1.0, std::floor(size)));
  w->setFont(f);
}

std::vector<int> columnWidths(const QTableView* grid) {
  std::vector<int> out;
  // A grid without a model has no columns, and the list stays empty.
  for (int c = 0; grid->model() && c < grid->model()->columnCount(); ++c) out.push_back(grid->columnWidth(c));
  return out;
}

// Steps 1 and 2: place and size, then the font.
void scaleOne(session::Store& vars, QWidget* w) {
  const double wr = ratio(vars, "widthratio"), hr = ratio(vars, "heightratio");
  if (placedByHand(w)) {
    QRect g = w->geometry();
    // At ratios 1.25 and 1.5 a control at 100,40 of 200 by 30 goes to 125,60 and becomes 250 by
    // 45.
    w->setGeometry(scaled(g.x(), wr), scaled(g.y(), hr), scaled(g.width(), wr), scaled(g.height(), hr));
  }
  ui::ControlKind kind = ui::kindOf(w);
  if (kind == ui::ControlKind::Grid) {
    auto* grid = static_cast<QTableView*>(w);
    // The widths are noted before the font changes and put back after it, so that `resizeme`
    // scales them from their old values. A grid's font is multiplied by the width ratio, where
    // other controls get points added.
    std::vector<int> widths = columnWidths(grid);
    double size = grid->font().pointSizeF();
    if (size > 0) setFontSize(grid, size * wr);
    for (size_t c = 0; c < widths.size(); ++c) grid->setColumnWidth(static_cast<int>(c), widths[c]);
  } else if (ui::hasFont(kind)) {
    addPoints(w, addToFont(vars));
  }
}

// A list's column widths: one column takes the control's width, several
// are each scaled.
void scaleListColumns(session::Store& vars, QWidget* w) {
  QStringList widths = w->property(kColumnWidths).toString().split(',', Qt::SkipEmptyParts);
  QStringList out;
  if (widths.size() < 2) {
    // `resizeme` has run `scaleOne` by now, so this is the control's new width. A list with no
    // widths noted gets this one too.
    out << QString::number(w->width());
  } else {
    double wr = ratio(vars, "widthratio");
    // Fractions are cut off, not rounded: "75,50" at 1.25 becomes "93,62".
    for (const QString& one : widths) out << QString::number(static_cast<long long>(std::trunc(one.trimmed().toDouble() * wr)));
  }
  w->setProperty(kColumnWidths, out.join(','));
  w->update();
}

bool isList(ui::ControlKind k) { return k == ui::ControlKind::ListBox || k == ui::ControlKind::ComboBox; }

// Scales a window for placement: the ratios from the screen's size, then the
// window and each control on it when the screen is wider than the design.
QSize scaleForPlacement(session::Store& vars, QWidget* form) {
  // Returned to the caller, because `setCentreofParent` judges the fit by the size before scaling.
  QSize before = form->size();
  QSize screen = screenSize(vars, form);
  double wr = static_cast<double>(screen.width()) / kDesignWidth;
  double hr = static_cast<double>(screen.height()) / kDesignHeight;
  vars.set("widthratio", wr);
  vars.set("heightratio", hr);
  // The width alone decides; once it does, the height ratio is applied too, even when it is below
  // 1.
  if (wr > 1) {
    form->resize(scaled(before.width(), wr), scaled(before.height(), hr));
    for (QWidget* c : ui::screenControls(form)) resizeme(vars, c);
  }
  return before;
}

// Where `daform`'s client area starts, in `baform`'s coordinates.
QPoint parentOrigin(const QWidget* daform, const QWidget* baform) {
  // `move` takes desktop coordinates for a window and the parent's for a child, so the origin is
  // the parent's place on the desktop, zero for its own child, or its position for a widget beside
  // it.
  if (baform->isWindow()) return daform->mapToGlobal(QPoint(0, 0));
  if (baform->parentWidget() == daform) return {};
  return daform->pos();
}

}  // namespace

void setTOPandLEFT(session::Store& vars, QWidget* daform, QWidget* baform) {
  scaleForPlacement(vars, baform);
  // On a screen no wider than the design the window stays where it is.
  if (ratio(vars, "widthratio") <= 1) return;
  QPoint o = parentOrigin(daform, baform);
  // Goes to the parent's bottom right corner, 5 pixels in: a 300 by 200 window in a parent of 800
  // by 600 at 100,50 lands at 595,445.
  baform->move(o.x() + (daform->width() - baform->width()) - 5, o.y() + (daform->height() - baform->height()) - 5);
}

void setCentreofParent(session::Store& vars, QWidget* daform, QWidget* baform) {
  QSize before = scaleForPlacement(vars, baform);
  // Both sides must have been smaller than the parent's before scaling; otherwise the window is
  // centred on the screen.
  if (before.width() < daform->width() && before.height() < daform->height()) {
    QPoint o = parentOrigin(daform, baform);
    baform->move(o.x() + (daform->width() - baform->width()) / 2, o.y() + (daform->height() - baform->height()) / 2);
    return;
  }
  QSize screen = screenSize(vars, baform);
  QPoint o = screenOrigin(baform);
  baform->move(o.x() + (screen.width() - baform->width()) / 2, o.y() + (screen.height() - baform->height()) / 2);
}

// Centres at any ratio, while the two corner functions move nothing unless the screen is wider
// than the design.
void setCentre(session::Store& vars, QWidget* baform) {
  scaleForPlacement(vars, baform);
  QSize screen = screenSize(vars, baform);
  QPoint o = screenOrigin(baform);
  baform->move(o.x() + (screen.width() - baform->width()) / 2, o.y() + (screen.height() - baform->height()) / 2);
}

void setAbsTopandleft(session::Store& vars, QWidget* parmform) {
  scaleForPlacement(vars, parmform);
  if (ratio(vars, "widthratio") <= 1) return;
  QSize screen = screenSize(vars, parmform);
  QPoint o = screenOrigin(parmform);
  int left = screen.width() - parmform->width() - 5;
  int top = screen.height() - parmform->height() - 5;
  // Each direction is judged alone: a window too wide for the screen keeps its x but still moves
  // down. On 1920 by 1080 a window of 600 by 400 gets 1315 and 675.
  parmform->move(left >= 0 ? o.x() + left : parmform->x(), top >= 0 ? o.y() + top : parmform->y());
}

bool rescaleWanted(const session::Store& vars) {
  // All three variables must exist before the flag itself is read.
  return ui::vars::exists(vars, "useResize") && ui::vars::exists(vars, "scrwidth") &&
         ui::vars::exists(vars, "addtofont") && ui::vars::flag(vars, "useResize");
}

void rescale(session::Store& vars, QWidget* parmform) {
  QSize screen = screenSize(vars, parmform);
  // Guards the divisions below; the stored ratios then stay as they were.
  if (parmform->width() <= 0 || parmform->height() <= 0) return;
  // Measured against the window's own size, not the design's, so that it fills the screen: 800 by
  // 600 on 1280 by 960 gives 1.6 both ways.
  double wr = static_cast<double>(screen.width()) / parmform->width();
  double hr = static_cast<double>(screen.height()) / parmform->height();
  vars.set("widthratio", wr);
  vars.set("heightratio", hr);
  if (wr <= 1) return;
  parmform->move(screenOrigin(parmform));
  parmform->resize(scaled(parmform->width(), wr), scaled(parmform->height(), hr));
  for (QWidget* c : ui::screenControls(parmform)) resizeme(vars, c);
}

void resizeme(session::Store& vars, QWidget* tocontrol) {
  // The control itself comes first; the cases below add what its kind needs and pass its parts to
  // `resizeme2`.
  scaleOne(vars, tocontrol);
  const double wr = ratio(vars, "widthratio"), hr = ratio(vars, "heightratio");
  switch (ui::kindOf(tocontrol)) {
    case ui::ControlKind::PageFrame:
      for (QWidget* page : ui::pagesOf(tocontrol)) {
        resizeme2(vars, page);
        for (QWidget* c : ui::controlsOnPage(page)) resizeme2(vars, c);
      }
      break;
    case ui::ControlKind::Page:
    case ui::ControlKind::Container:
      for (QWidget* c : ui::controlsOnPage(tocontrol)) resizeme2(vars, c);
      break;
    case ui::ControlKind::Grid: {
      auto* grid = static_cast<QTableView*>(tocontrol);
      QHeaderView* rows = grid->verticalHeader();
      rows->setDefaultSectionSize(scaled(rows->defaultSectionSize(), hr));
      QHeaderView* head = grid->horizontalHeader();
      // A header not yet laid out may have height 0, so its size hint stands in.
      head->setFixedHeight(scaled(head->height() > 0 ? head->height() : head->sizeHint().height(), hr));
      std::vector<int> widths = columnWidths(grid);
      for (size_t c = 0; c < widths.size(); ++c) grid->setColumnWidth(static_cast<int>(c), scaled(widths[c], wr));
      break;
    }
    case ui::ControlKind::ListBox:
    case ui::ControlKind::ComboBox:
      scaleListColumns(vars, tocontrol);
      break;
    case ui::ControlKind::OptionGroup:
    case ui::ControlKind::CommandGroup:
      for (QAbstractButton* b : ui::groupButtons(tocontrol)) resizeme2(vars, b);
      break;
    default:
      break;
  }
}

// Scales one part and goes no deeper. A list is only redrawn here; its column widths are scaled in
// `resizeme` alone.
void resizeme2(session::Store& vars, QWidget* to2control) {
  scaleOne(vars, to2control);
  if (isList(ui::kindOf(to2control))) to2control->update();
}

}  // namespace kr004p01
