// Small services of the suite's menus: special folders, the two relative
// forms of the data-folder paths, and one caption in the user's language.
#pragma once

#include <QString>
#include <QVariant>

#include "ui/context.h"

namespace v6common {

// A special folder by name ("APPDATA", "COMMONAPPDATA", "DESKTOP",
// "LOCALAPPDATA", "PERSONAL", any case) or by the shell's folder number:
// its full path, or empty text when the system knows no such folder. A name
// outside that list is reported ("Not programmed for this parametr type")
// and gives empty text; an empty argument (a blank text or 0), or one that
// is neither a number nor a text, raises error 11.
QString getFOLDER(ui::Context& ctx, const QVariant& tufolder);

// Exactly ".\" gives the current folder followed by a separator, exactly
// ".\backup\" the current folder's "backup" folder followed by one; any
// other path is returned as it is (the comparison is exact).
QString getGoodPath(const QString& pa);

// The caption of label `lablcd` of form `formcd` (given at its full key
// width) from `captions`: `ocaption`, when not empty, in the second
// language, otherwise `ecaption`; "XXXXX" when there is no such record.
QString getcaption(ui::Context& ctx, const QString& formcd, const QString& lablcd);

}  // namespace v6common
