// Captions in a second language: `getcaptions` walks a screen's controls
// and puts in the captions of the table `captions` (remembering the
// designed ones in the run's working table `wfcaptions`), or puts the
// remembered ones back. `MKcaptions` records a control's caption.
#pragma once

#include <QString>
#include <string>

#include "ui/context.h"

class QWidget;

namespace ui { class Form; }

namespace v6common {

// The key of both tables: the screen name upper-cased in 8 characters
// (longer ones whole), the parent path upper-cased in 40 (a longer one
// keeps its last 40), the control's name without surrounding blanks
// upper-cased in 15 (longer ones whole).
std::string captionKey(const QString& screen, const QString& parentPath, const QString& control);

// The parent path of a control on a page, and of a button of an option
// group on a page.
QString pagePath(const QString& pageFrame, const QString& page);
QString optionGroupPath(const QString& pageFrame, const QString& page, const QString& group);

// Language "o": the screen's second-language captions; any other: the
// captions it had before its first switch in this run.
void getcaptions(ui::Context& ctx, ui::Form& form, const QString& language);

// The step of one control, switching to the second language, and back.
// `captions` (when the program has it) and `wfcaptions` are open, as
// getcaptions leaves them.
void readcaptions(ui::Context& ctx, const QString& screen, const QString& parentPath, QWidget* control);
void resetcaptions(ui::Context& ctx, const QString& screen, const QString& parentPath, QWidget* control);

// Records `control`'s caption as the main-language caption of its record
// in `captions` (which must be open), under the same key the readers use:
// `parentPath` is the screen's name for a control placed directly on it.
// A new record gets the caption in both languages; a deleted one is
// recalled.
void MKcaptions(ui::Context& ctx, const QString& screen, QWidget* control, const QString& parentPath = {});

}  // namespace v6common
