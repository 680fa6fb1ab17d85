// Readable colours: text against its background at a contrast of at least
// 4.5 : 1 (the WCAG ratio for normal text), in the palette every window of
// the program draws with. Disabled controls keep the platform's dimmed
// look, which says that they cannot be used.
#pragma once

#include <QColor>
#include <QPalette>

class QGuiApplication;

namespace ui {

inline constexpr double kReadableContrast = 4.5;

// The WCAG contrast ratio of two colours, from 1 (the same) to 21.
double contrastRatio(const QColor& a, const QColor& b);

// `palette` with every text colour of the active and inactive groups moved
// towards black or white until it reads against its background; selected
// rows keep their text colour and get a deeper highlight instead.
QPalette readablePalette(QPalette palette);

// Gives the application the readable form of its palette.
void useReadableColours(QGuiApplication& app);

}  // namespace ui
