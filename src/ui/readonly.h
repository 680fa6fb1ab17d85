// Read-only boxes look and behave the same on every screen: each is a tab
// stop, so that the keyboard and a screen reader reach it and its text can
// be selected and copied, but never changed; and it is drawn on the
// window's colour, as the palette draws what cannot be edited, following
// the palette when it changes.
#pragma once

class QLineEdit;
class QPlainTextEdit;

namespace ui {

void makeReadOnly(QLineEdit* box);
void makeReadOnly(QPlainTextEdit* box);

}  // namespace ui
