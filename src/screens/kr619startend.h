// The start and the end of KR619: what the genus list screen runs before it
// is shown (the tables and session variables the program works with, the
// error trap) and after it closes, and the check of the data format's
// version. The tables themselves are opened and closed by data/programtables.h.
#pragma once

#include <QString>
#include <QStringList>

#include "data/folders.h"
#include "ui/context.h"
#include "ui/dispatcher.h"

namespace kr619 {

inline constexpr const char* kProgram = "KR619";
inline constexpr double kFormatVersion = 6;
inline constexpr const char* kProgramVersion = "3";

using data::dataFolder;
using data::programFolder;

// The preparation, in order: tables closed, data conventions, progname and
// hasSEQ, the error trap, the session variables from grconfig and plants,
// then genstru, gendata, specdata, artsourc and plants opened from the data
// folder with the optional-field tests.
void prepareSession(ui::Context& ctx, const ui::Trap& trap);

// What closing the first screen releases and resets; every table closed.
void endSession(ui::Context& ctx);

// The data-format version check: the okversion of the program's register
// row (0 when the register or the row is missing).
double registeredVersion(ui::Context& ctx);

// The lines of the out-of-date warning for a screen caption.
QStringList versionWarning(const QString& caption);

}  // namespace kr619
