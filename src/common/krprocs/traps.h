// The error traps of the suite. A program installs one trap with the
// dispatcher; every error that escapes an event handler then reaches it
// with the six trap inputs (program, number, message, line, statement,
// routine). The failed handler is abandoned; "going on" means the program
// goes on at the event loop.
//
//   ctx.dispatcher.install(krprocs::standardTrap(ctx), [&] { return ui::vars::text(ctx.vars, "progname"); });
//
// Around one risky operation a routine installs a smaller trap and puts the
// standard one back afterwards:
//
//   ctx.dispatcher.install([&](const ui::TrapInput& in) { krprocs::errtrapb(ctx, in); });
#pragma once

#include <QString>

#include "common/krprocs/appcontrol.h"
#include "ui/context.h"
#include "ui/dispatcher.h"

namespace krprocs {

enum class TrapOutcome { GoOn, ShutDown };

// The standard trap: explains the error, logs every serious one in
// `errfile` (before the message), closes every table, and then lets the
// program go on or ends the application through the shutdown window.
TrapOutcome errtrapa(ui::Context& ctx, AppControl& app, const ui::TrapInput& in);

// errtrapa as an installable trap, ending the application through the
// control installed with setAppControl(). Throws std::logic_error when no
// control is installed, so that a program cannot start without one.
ui::Trap standardTrap(ui::Context& ctx);

// The shutdown that errtrapa ends with: pudoshutcode false, every window
// closed, the open-forms register reset to its main entry, the shutdown
// window, pudoshutcode false again, the end.
void shutdown(ui::Context& ctx, AppControl& app);

// Sets `errtrapped` and the description of the error in `ermesag`.
void errtrapb(ui::Context& ctx, const ui::TrapInput& in);
QString errorDescription(int errnum);

// Warns that the operation was cancelled, sets `errtrapd` and returns the
// warning's text.
QString errtrapFileInUse(ui::Context& ctx, const ui::TrapInput& in);

// Lets every error pass.
void errtrapUNC(int errnum);

// Sets `etrapped`.
void etrap(ui::Context& ctx);

// The trap around sending e-mail; `fname` (the file being sent) is part
// of its inputs but not of its messages.
void errtrap46(ui::Context& ctx, const ui::TrapInput& in, const QString& fname);

// A diagnostic trap: shows what failed.
void errtrapTEST(ui::Context& ctx, const ui::TrapInput& in);

// The trap of the menu code around its menu table `fname`: a message and
// `errtrapd`; the failed handler is abandoned and the menu waits again.
void menuertrap(ui::Context& ctx, const ui::TrapInput& in, const QString& fname);

// The catchers of the menu while it starts program `prname`; the menu
// stays as it was.
void errcatcher(ui::Context& ctx, int errnum, const QString& prname);
void errcatch204(ui::Context& ctx, int errnum, const QString& prname);

// A number right-aligned in ten characters, as the messages show numbers.
QString rightAligned10(int n);

}  // namespace krprocs
