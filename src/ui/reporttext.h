// Text on a report's page: the one face every report prints in, and a
// text broken into lines that fit a width of the page.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QPaintDevice;

namespace ui {

// DejaVu Sans (a sans-serif face where it is missing) at `points`.
QFont reportFont(double points, bool bold);

// `text` broken into lines no wider than `width` on `device`, at word
// boundaries (or anywhere in a word longer than the line), each line
// without its trailing blanks; an empty text is one empty line.
QStringList wrapText(const QString& text, const QFont& font, QPaintDevice& device, double width);

}  // namespace ui
