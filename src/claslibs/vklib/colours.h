// The back colours of the thumbnail containers.
#pragma once

#include <QColor>

namespace vklib {

// A container not selected (the one selected before is set back to it).
inline const QColor kUnhighlighted{255, 250, 234};
// The selected container of every class but thumbs05.
inline const QColor kHighlighted{214, 250, 254};
// The selected container of thumbs05.
inline const QColor kHighlighted05{255, 255, 0};

}  // namespace vklib
