#include "ui/tell.h"

#include <QStringList>
#include <QWidget>

#include "ui/prompter.h"

namespace ui {

void tell(Prompter& prompter, const data::Refusal& refusal, QWidget* screen) {
  QStringList lines;
  for (const std::string& l : refusal.lines) lines << QString::fromStdString(l);
  QString title = QString::fromStdString(refusal.title);
  switch (refusal.shown) {
    case data::Refusal::Shown::Warning: prompter.tell(Icon::Exclamation, title, lines); break;
    case data::Refusal::Shown::Notice: prompter.tell(Icon::Question, title, lines); break;
    case data::Refusal::Shown::Note: prompter.status(lines.value(0), StatusMode::Timed, kNoteMs); break;
    case data::Refusal::Shown::PassingNote: prompter.status(lines.value(0), StatusMode::NoWait, kNoteMs); break;
  }
  if (screen && !refusal.focus.empty())
    if (auto* w = screen->findChild<QWidget*>(QString::fromStdString(refusal.focus))) w->setFocus();
}

}  // namespace ui
