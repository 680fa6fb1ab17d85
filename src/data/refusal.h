// A refusal: why an operation did not go ahead, in the words the user is
// shown. Every rule of the screens that can say no gives one back, and the
// caller tells it with ui::tell(); nothing has been written when an
// operation is refused.
//
//   if (std::optional<data::Refusal> no = data::checkNewDivision(...)) {
//     ui::tell(ctx.prompter, *no, this);  // the box, then the focus
//     return;
//   }
#pragma once

#include <string>
#include <vector>

namespace data {

struct Refusal {
  // How the user is told: a message box with OK, with the exclamation icon
  // (a warning) or the question mark (a notice), or a note without buttons
  // that goes by itself, which the handler waits for or not.
  enum class Shown { Warning, Notice, Note, PassingNote };

  Shown shown = Shown::Warning;
  std::string title;               // message boxes only
  std::vector<std::string> lines;  // an empty line is a blank line; a note has one
  std::string focus;               // the control (by name) that takes the focus; empty: none

  static Refusal warning(std::string title, std::vector<std::string> lines, std::string focus = {}) {
    return {Shown::Warning, std::move(title), std::move(lines), std::move(focus)};
  }
  static Refusal notice(std::string title, std::vector<std::string> lines) {
    return {Shown::Notice, std::move(title), std::move(lines), {}};
  }
  static Refusal note(std::string text) { return {Shown::Note, {}, {std::move(text)}, {}}; }
  static Refusal passingNote(std::string text) { return {Shown::PassingNote, {}, {std::move(text)}, {}}; }
};

}  // namespace data
