// The enlargement of a screen laid out for a small working area: where the
// host asks for it, the screen fills the screen with every control on it
// scaled in proportion.
#pragma once

namespace ui { class Form; }

namespace kr100 {

// Applies the enlargement when the session has `useResize` true and
// defines `scrwidth` and `addtofont`; returns whether it was applied. The
// screen is measured at the size it would open at, before its first show.
bool enlargeForScreen(ui::Form& form);

}  // namespace kr100
