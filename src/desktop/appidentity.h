// How the program presents itself to the desktop: its name, version,
// desktop entry and window icon.
#pragma once

#include <QIcon>

namespace desktop {

// The application icon in every size the desktop asks for, built into the
// program so that a copy run from anywhere carries it.
QIcon appIcon();

// Names the application to the desktop and gives every window the icon.
// Call once, right after the QApplication is made.
void setAppIdentity();

}  // namespace desktop
