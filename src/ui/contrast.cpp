#include "ui/contrast.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

double channel(int value) {
  double c = value / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
  QColor rgb = c.toRgb();
  return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) + 0.0722 * channel(rgb.blue());
}

QColor mix(const QColor& from, const QColor& to, double t) {
  QColor a = from.toRgb(), b = to.toRgb();
  auto at = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return QColor(at(a.red(), b.red()), at(a.green(), b.green()), at(a.blue(), b.blue()), a.alpha());
}

// `moving` shifted towards black or white, whichever lies further from
// `fixed`, by the least step that makes the pair readable.
QColor readableAgainst(const QColor& moving, const QColor& fixed) {
  if (contrastRatio(moving, fixed) >= kReadableContrast) return moving;
  QColor extreme = luminance(fixed) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
  for (int step = 1; step <= 20; ++step) {
    QColor c = mix(moving, extreme, step / 20.0);
    if (contrastRatio(c, fixed) >= kReadableContrast) return c;
  }
  return extreme;
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette readablePalette(QPalette p) {
  struct Pair {
    QPalette::ColorRole text, background;
  };
  // Text on Window: read-only boxes are drawn on the window's colour. Text
  // on Base comes last, so that editable boxes win where the two differ.
  static constexpr Pair kTextOn[] = {{QPalette::WindowText, QPalette::Window},
                                     {QPalette::ButtonText, QPalette::Button},
                                     {QPalette::ToolTipText, QPalette::ToolTipBase},
                                     {QPalette::Text, QPalette::Window},
                                     {QPalette::Text, QPalette::AlternateBase},
                                     {QPalette::Text, QPalette::Base}};
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    for (Pair pair : kTextOn)
      p.setColor(g, pair.text, readableAgainst(p.color(g, pair.text), p.color(g, pair.background)));
    p.setColor(g, QPalette::Highlight,
               readableAgainst(p.color(g, QPalette::Highlight), p.color(g, QPalette::HighlightedText)));
  }
  return p;
}

void useReadableColours(QGuiApplication& app) { app.setPalette(readablePalette(app.palette())); }

}  // namespace ui
