#include "ui/pictures.h"

namespace ui::pictures {

QIcon question() { return QIcon(":/ui/question.png"); }
QIcon diamond() { return QIcon(":/ui/diamond.png"); }
QPixmap noDropCursor() { return QPixmap(":/ui/nodrop01.png"); }
QPixmap bullseyeCursor() { return QPixmap(":/ui/bullseye.png"); }

}  // namespace ui::pictures
