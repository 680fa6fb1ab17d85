// Window position memory: every screen reopens at the size and place where
// the user last left it (`resizform`), and the host's shutdown stores the
// main window's (`MYshutdown`).
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

#include "ui/context.h"

namespace ui { class Form; }

namespace v6common {

// Mode "I" (the screen is initialised): restores the remembered size and
// place, the screen's balloon and predictive entry settings and the
// background of the colour scheme; a first screen of a program the user
// never opened explains, a few times a run, how windows are moved. Any
// other mode (the screen is destroyed): stores them, also while restoring
// is switched off.
void resizform(ui::Context& ctx, ui::Form& form, const QString& name, const QString& mode);

// The lines of the first-time message for screen `name`; `remember` puts
// "REMEMBER:" first (an earlier message was shown in this run).
QStringList firstTimeMessage(const QString& name, bool remember);

// The first-time messages shown in one run at most.
inline constexpr int kFirstTimeMessagesPerRun = 3;

// The host's shutdown: when `pudoshutcode` is set, stores `mainWindow` (in
// desktop coordinates) as the place of "MENUSIZE" and ends the run through
// `endRun`; otherwise does nothing.
void MYshutdown(ui::Context& ctx, const QRect& mainWindow, const std::function<void()>& endRun);

}  // namespace v6common
