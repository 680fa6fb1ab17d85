// The browser area of the web viewers on Qt WebEngine, kept in a library of
// its own so that only the program and the viewers' tests link the engine.
#pragma once

#include <QString>

namespace kr100 {

// Whether the engine can start in this process; `why` says what stops it.
// Run as root, its sandbox refuses to start (and ends the process) unless
// the sandbox is switched off for it (QTWEBENGINE_DISABLE_SANDBOX=1, or
// --no-sandbox in QTWEBENGINE_CHROMIUM_FLAGS or on the command line).
bool webEngineCanStart(QString& why);

// Installs the WebEngine browser area as the viewers' factory
// (screens/webtools.h). Call first before the QApplication is made: the
// engine shares its OpenGL contexts.
void useWebEngine();

}  // namespace kr100
