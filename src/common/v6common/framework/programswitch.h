// Starting another program of the suite from the menu: the registered
// screens are closed (after the user agreed to lose pending changes), the
// register is reset, the tables are closed and the program file is started
// from the programs folder as a process of its own.
#pragma once

#include <QString>
#include <functional>

#include "ui/context.h"

namespace v6common {

enum class ProgramStart {
  Started,
  Declined,  // the user kept a screen's pending changes: nothing changed
  Failed,    // the program could not be started; the error catcher said why
};

// `programFile` is the menu entry's program name followed by ".exe"; it is
// taken as a file name in `progspath`, never as a path or a command. On
// this system a program file without the ".exe" is found as well.
// A host that carries a program itself gives `runHere`, which runs it in
// this process once the screens and tables are closed and answers true;
// false sends it on to the programs folder.
ProgramStart doProgramfromMenu(ui::Context& ctx, const QString& programFile,
                               const std::function<bool(const QString& programFile)>& runHere = {});

}  // namespace v6common
