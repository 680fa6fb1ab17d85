// The framework's own pictures, built into the program as resources: the
// help button's question mark, the Tutorial button's diamond and the two
// cursors of a help drag (`nodrop01`, `bullseye`).
#pragma once

#include <QIcon>
#include <QPixmap>

namespace ui::pictures {

QIcon question();
QIcon diamond();
// Shown while a help drag is over anything that does not explain itself.
QPixmap noDropCursor();
// Shown while a help drag is over a control that explains itself.
QPixmap bullseyeCursor();

}  // namespace ui::pictures
