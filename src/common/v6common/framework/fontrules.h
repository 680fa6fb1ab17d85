// The name rules of the font and colour pass: which controls keep their
// designed font, size or colours, decided from a control's name and font
// alone.
#pragma once

#include <QString>

#include "ui/controlkind.h"

namespace v6common {

// The font chooser controls of the preferences screen: untouched.
bool fontUntouched(const QString& name);

// Whether a control keeps its designed size and bold flag. `direct`: the
// control is placed directly on the screen (where "LBLFORMHEAD" headings
// keep theirs as well as "lb_" labels).
bool keepsSize(const QString& name, bool direct);

// Fixed-pitch text keeps its font name.
bool keepsFontName(const QString& family);

// Which colour of the scheme a control takes.
enum class SchemeColour {
  None,
  ListBackground,      // colour 2 behind a list's items
  DisabledHeading,     // colour 3 behind a heading text box while it is disabled
  HeadingBackground,   // colour 3 behind a heading label
};
SchemeColour schemeColourFor(ui::ControlKind kind, const QString& name);

}  // namespace v6common
