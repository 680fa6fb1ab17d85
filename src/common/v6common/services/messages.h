// Message texts by call code from the program folder's `messages`, in the
// language the user works in, and the message box whose title and text are
// translated that way.
#pragma once

#include <QString>

#include "ui/context.h"

namespace v6common {

// The text of `callcode` in the user's language (`omesage` while
// `pa_altlang` is on, else `mesage`, an empty translation as it stands), or
// `defaultText` when there is no such record (or no `messages` table).
QString GetMesage(ui::Context& ctx, const QString& defaultText, const QString& callcode);

// A question-mark box with OK: in the second language the title and the
// text are replaced by the non-blank `omesage` of their call codes. With a
// time-out above 0 it closes by itself after that many milliseconds.
void showmesage(ui::Context& ctx, const QString& hmsg, const QString& dmsg, const QString& hcallcode,
                const QString& dcallcode, int timdelay);

}  // namespace v6common
