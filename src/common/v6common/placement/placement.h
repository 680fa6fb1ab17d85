// Placing secondary windows and scaling a window with everything on it in
// proportion, for screens laid out for a working area of 765 by 484. Every
// size and place is in Qt's device-independent pixels, so a window is placed
// the same on a high-density screen as on an ordinary one; `scrwidth` and
// `scrheight` are taken in those pixels too (the screen's available area
// when the host gave none).
//
// These are the proportional routines of the plant-data library; the font
// and colour pass of the screen framework (v6common::rescale ...) is
// another thing with the same names.
#pragma once

class QWidget;

namespace session { class Store; }

namespace kr004p01 {

constexpr int kDesignWidth = 765;
constexpr int kDesignHeight = 484;

// Scales `baform` (placement) and puts it in the bottom-right corner of
// `daform`, 5 pixels in, when the screen is wider than the design.
void setTOPandLEFT(session::Store& vars, QWidget* daform, QWidget* baform);
// Scales `baform` and centres it on `daform` when it was smaller than the
// parent both ways, otherwise on the screen.
void setCentreofParent(session::Store& vars, QWidget* daform, QWidget* baform);
// Scales `baform` and centres it on the screen.
void setCentre(session::Store& vars, QWidget* baform);
// Scales `parmform` and puts it in the screen's bottom-right corner, 5
// pixels in, where it fits, when the screen is wider than the design.
void setAbsTopandleft(session::Store& vars, QWidget* parmform);

// Whether the host asks for windows to fill the screen (`useResize`,
// `scrwidth` and `addtofont` exist and `useResize` is true).
bool rescaleWanted(const session::Store& vars);
// Fills the screen with `parmform` when it is narrower than the screen,
// scaling every control on it by the same ratios.
void rescale(session::Store& vars, QWidget* parmform);
// Scales a control by `widthratio` and `heightratio` (place, size, font,
// grid rows and columns, list column widths) and the controls it holds.
void resizeme(session::Store& vars, QWidget* tocontrol);
// The same for the control alone, without what it holds.
void resizeme2(session::Store& vars, QWidget* to2control);

// The property of a list box or combo box that holds its column widths as
// a comma-separated list, as the suite's list boxes keep them.
inline constexpr const char* kColumnWidths = "ColumnWidths";

}  // namespace kr004p01
