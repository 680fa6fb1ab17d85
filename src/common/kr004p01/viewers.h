// Read-only views of the genus and plant tables in windows of their own,
// reopening at the size, place and column layout the user left them in
// (kept per user under the view's name).
#pragma once

#include <memory>

#include "ui/context.h"
#include "ui/tableviewer.h"

class QWidget;

namespace kr004p01 {

// The genus view: `gendata`'s genus and common name; kept as "kr001gen".
// Returns when the user closes it. `mode` is not used.
void GENviewer(ui::Context& ctx, double mode = 0);

// The plant view by mode: 3 cultivar first ("kr001s03"), 2 common name
// first ("kr001s02"), any other genus first ("kr001s01").
void viewer(ui::Context& ctx, double mode);

// The windows the two open, with the remembered layout applied, and the
// storing of a window's layout; for callers that show them their own way.
std::unique_ptr<ui::TableViewer> makeGENviewer(ui::Context& ctx, QWidget* parent);
std::unique_ptr<ui::TableViewer> makeViewer(ui::Context& ctx, double mode, QWidget* parent);
void storeLayout(ui::Context& ctx, const ui::TableViewer& view);

}  // namespace kr004p01
