#include "common/v6common/framework/rescale.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLayout>
#include <QTabBar>
#include <QTabWidget>
#include <optional>
#include <vector>

#include "common/v6common/framework/fontrules.h"
#include "common/v6common/framework/formposn.h"
#include "common/v6common/framework/mycolors.h"
#include "data/folders.h"
#include "session/store.h"
#include "ui/controlkind.h"
#include "ui/fit.h"
#include "ui/form.h"
#include "ui/vars.h"
#include "xbase/strings.h"

namespace v6common {

namespace {

// What one pass applies, read from the session once.
struct Pass {
  double size = 0;  // pufontsize; 0 keeps the designed sizes
  QString family;   // puuserfont; empty keeps the designed fonts
  bool bold = false;
  std::optional<ColourScheme> colours;  // with pudocolors, when scheme 1 exists
};

Pass passOf(ui::Context& ctx) {
  Pass p;
  p.size = ui::vars::number(ctx.vars, "pufontsize");
  p.family = ui::vars::text(ctx.vars, "puuserfont").trimmed();
  p.bold = ui::vars::flag(ctx.vars, "pufontbold");
  if (ui::vars::flag(ctx.vars, "pudocolors")) p.colours = schemeOne(ctx.data, data::programFolder(ctx.vars));
  return p;
}

// Where a control's font is set: a page's caption is drawn by its page
// frame's tab bar.
QWidget* fontHolder(QWidget* w) {
  if (ui::kindOf(w) != ui::ControlKind::Page) return w;
  auto* frame = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
  return frame ? static_cast<QWidget*>(frame->tabBar()) : w;
}

// Sets the size and bold flag (`size`) and the family (`family`) of `w`'s
// font.
void setFont(QWidget* w, const Pass& p, bool size, bool family) {
  if (!size && !family) return;
  QWidget* holder = fontHolder(w);
  QFont f = holder->font();
  if (size) {
    f.setPointSizeF(p.size);
    f.setBold(p.bold);
  }
  if (family) f.setFamily(p.family);
  holder->setFont(f);
}

void setBackground(QWidget* w, QPalette::ColorGroup group, QPalette::ColorRole role, const QColor& c) {
  QPalette palette = w->palette();
  if (group == QPalette::All) palette.setColor(role, c);
  else palette.setColor(group, role, c);
  w->setPalette(palette);
}

// The scheme's colour for a list, a heading text box or a heading label.
void colour(QWidget* w, const Pass& p) {
  if (!p.colours) return;
  switch (schemeColourFor(ui::kindOf(w), w->objectName())) {
    case SchemeColour::ListBackground: setBackground(w, QPalette::All, QPalette::Base, p.colours->list); break;
    case SchemeColour::DisabledHeading:
      setBackground(w, QPalette::Disabled, QPalette::Base, p.colours->heading);
      break;
    case SchemeColour::HeadingBackground:
      setBackground(w, QPalette::All, QPalette::Window, p.colours->heading);
      w->setAutoFillBackground(true);
      break;
    case SchemeColour::None: break;
  }
}

void nested(QWidget* w, const Pass& p) {
  if (!ui::hasFont(ui::kindOf(w))) return;
  bool family = !p.family.isEmpty() && !keepsFontName(fontHolder(w)->font().family());
  setFont(w, p, p.size != 0 && !keepsSize(w->objectName(), false), family);
}

void direct(QWidget* w, const Pass& p) {
  const QString name = w->objectName();
  if (fontUntouched(name)) return;
  ui::ControlKind kind = ui::kindOf(w);
  if (ui::hasFont(kind)) {
    bool family = !p.family.isEmpty() && !keepsFontName(w->font().family());
    setFont(w, p, p.size != 0 && !keepsSize(name, true), family);
    if (family)
      if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // The list drops down in the new font too.
        combo->view()->setFont(combo->font());
        combo->update();
      }
    return;
  }
  switch (kind) {
    case ui::ControlKind::PageFrame:
      for (QWidget* page : ui::pagesOf(w)) {
        nested(page, p);
        if (p.colours) {
          setBackground(page, QPalette::All, QPalette::Window, p.colours->page);
          page->setAutoFillBackground(true);
        }
        for (QWidget* c : ui::controlsOnPage(page)) {
          nested(c, p);
          colour(c, p);
        }
      }
      break;
    case ui::ControlKind::OptionGroup:
    case ui::ControlKind::CommandGroup:
      for (QAbstractButton* b : ui::groupButtons(w)) nested(b, p);
      // The group lays its buttons out again for their new size.
      if (QLayout* layout = w->layout()) layout->invalidate();
      w->updateGeometry();
      break;
    default: break;  // containers and grids are not entered
  }
}

// The session's general font, put back as it was however a pass ends.
class RememberedFont {
 public:
  explicit RememberedFont(session::Store& vars) : vars_(vars) {
    for (const char* n : kNames) was_.push_back(ui::vars::exists(vars, n) ? std::optional(vars.get(n)) : std::nullopt);
  }
  ~RememberedFont() {
    for (size_t i = 0; i < was_.size(); ++i) {
      if (was_[i]) vars_.set(kNames[i], *was_[i]);
      else vars_.release(kNames[i]);
    }
  }

 private:
  static constexpr const char* kNames[] = {"pufontsize", "puuserfont", "pufontbold"};
  session::Store& vars_;
  std::vector<std::optional<session::Value>> was_;
};

}  // namespace

void rescale(ui::Context& ctx, ui::Form& form) {
  session::Store& vars = ctx.vars;
  if (!ui::vars::flag(vars, "pucanusefiles")) return;
  // The screen's own font holds for this screen only.
  RememberedFont general(vars);
  std::optional<FormposnRecord> own =
      readFormposn(ctx.data, data::programFolder(vars), ui::vars::number(vars, "puusercd"), form.screenName());
  if (own && !xbase::trim(own->userfont).empty()) {
    vars.set("pufontsize", own->userfontsz);
    vars.set("puuserfont", std::string(xbase::trim(own->userfont)));
    vars.set("pufontbold", own->userfontbo);
  }
  if (ui::vars::number(vars, "pufontsize") == 0 && ui::vars::text(vars, "puuserfont").trimmed().isEmpty()) return;
  Pass p = passOf(ctx);
  for (QWidget* w : ui::controlsOnScreen(&form)) {
    direct(w, p);
    colour(w, p);
  }
}

void resizeme(ui::Context& ctx, QWidget* control) { direct(control, passOf(ctx)); }

void resizeme2(ui::Context& ctx, QWidget* control) { nested(control, passOf(ctx)); }

}  // namespace v6common
