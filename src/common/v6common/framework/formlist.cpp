#include "common/v6common/framework/formlist.h"

#include <algorithm>
#include <vector>

#include "common/v6common/framework/formregister.h"
#include "ui/form.h"
#include "ui/prompter.h"

namespace v6common {

namespace {

bool isMainWindow(const QString& name) {
  return name == QLatin1String("MAINFORM") || name == QLatin1String("MAINFRM4");
}

bool bothKR100S30(const QString& a, const QString& b) {
  return a.startsWith(QLatin1String("KR100S30")) && b.startsWith(QLatin1String("KR100S30"));
}

// Closing a screen activates another, which prunes the register in its
// turn; the pruning under way finishes the work alone.
bool pruning = false;

}  // namespace

void closeRegistered(QWidget* screen, bool discardAgreed) {
  auto* form = qobject_cast<ui::Form*>(screen);
  if (form && discardAgreed) form->closeDiscarding();
  else screen->close();
}

bool discardChanges(ui::Context& ctx) {
  return ctx.prompter.confirm(ui::Icon::Question, "Confirmation required", {"Discard changes?"}, ui::Answer::No);
}

void addtoformlist(ui::Context& ctx, ui::Form& form, const QString& name) {
  std::vector<RegisterEntry> entries = readRegister(ctx.vars);
  RegisterEntry entry{name, false, &form};
  if (name.left(8) == QLatin1String("MAINFORM") || name.left(8) == QLatin1String("MAINFRM4")) entries.clear();
  entries.push_back(entry);
  writeRegister(ctx.vars, entries);
  form.setFormlogged(true);
  RegisterTrace trace(ctx);
  trace.row(name, true, "Add");
  trace.row(QString(), false, "Add");
}

void undoformlist(ui::Context& ctx, const QString& name) {
  if (pruning) return;
  std::vector<RegisterEntry> entries = readRegister(ctx.vars);
  std::vector<size_t> released;  // last entry first
  for (size_t i = entries.size(); i-- > 0;) {
    const RegisterEntry& e = entries[i];
    if (e.name == name) break;
    if (e.pending && !discardChanges(ctx)) return;
    if (isMainWindow(e.name) || bothKR100S30(name, e.name)) continue;
    released.push_back(i);
  }
  RegisterTrace trace(ctx);
  {
    struct Pruning {
      Pruning() { pruning = true; }
      ~Pruning() { pruning = false; }
    } underway;
    for (size_t i : released) {
      if (QWidget* screen = entries[i].screen.data()) closeRegistered(screen, entries[i].pending);
      trace.row(entries[i].name, false, "Rele");
    }
  }
  size_t keep = released.empty() ? entries.size() : *std::min_element(released.begin(), released.end());
  std::vector<RegisterEntry> kept(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(keep));
  if (kept.empty()) kept.push_back(mainEntry(ctx.vars));
  else
    for (const RegisterEntry& e : kept) trace.row(e.name, true, "Undo");
  writeRegister(ctx.vars, kept);
  trace.row(QString(), false, "Undo");
}

void chgpending(ui::Context& ctx, const QString& name, bool pending) {
  std::vector<RegisterEntry> entries = readRegister(ctx.vars);
  for (size_t i = entries.size(); i-- > 0;) {
    if (entries[i].name != name) continue;
    entries[i].pending = pending;
    writeRegister(ctx.vars, entries);
    return;
  }
}

}  // namespace v6common
