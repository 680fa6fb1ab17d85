// Telling the user a refusal (data/refusal.h): the one way every screen
// shows why an operation did not go ahead.
#pragma once

#include "data/refusal.h"

class QWidget;

namespace ui {

class Prompter;

// How long a note stays.
inline constexpr int kNoteMs = 2000;

// Shows `refusal` through `prompter`; afterwards the control it names, if
// `screen` has one of that name, takes the focus.
void tell(Prompter& prompter, const data::Refusal& refusal, QWidget* screen = nullptr);

}  // namespace ui
