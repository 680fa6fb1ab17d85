// The suite's menu bar, built from the menu table `nodefile`: a drop-down
// menu per title, "Edit" with the standard editing actions in second place,
// and items that start the suite's programs.
#pragma once

#include <QString>
#include <functional>

#include "ui/context.h"

class QMainWindow;
class QMenu;
class QMenuBar;

namespace v6common {

// What the menu's host does for it.
struct MenuHost {
  // Runs a program the host carries itself (by its trimmed `progname`);
  // returns false for one it does not, which is then started as a program
  // file of the programs folder.
  std::function<bool(const QString& progname)> runOwn;
  // Ends the application without the host's shutdown handler.
  std::function<void()> exit;
};

// Replaces `window`'s menu bar by the menu read from `nodefile` in order
// `seq`, writing each item's drop-down menu and position into `popname` and
// `barno`. A `nodefile` without the tag `POPXBAR` leaves the menu bar as it
// was. Returns whether a menu was built. `nodefile` is closed afterwards.
bool DoOtherMenu(ui::Context& ctx, QMainWindow& window, const MenuHost& host);

// The drop-down menu `popedit` on `bar`: Undo, Cut, Copy, Paste, Select
// All, Find... and Replace..., acting on the control that has the focus.
QMenu* addEditTab(QMenuBar& bar);

enum class Chosen {
  Version,   // the menu version was shown
  Exit,      // the application is ending
  Started,   // the program was started (or run by the host)
  Nothing,   // no such item, or starting it was declined or failed
};

// An item chosen on drop-down menu `popnam` (upper case) at position
// `barno`, shown as `prompttext`.
Chosen choice(ui::Context& ctx, const QString& popnam, int barno, const QString& prompttext, const MenuHost& host);

}  // namespace v6common
