#include "common/v6common/framework/fontrules.h"

namespace v6common {

bool fontUntouched(const QString& name) {
  return !name.isEmpty() && QStringLiteral("_CBOFONTNAME1 Fsizesx cmdFontBold").contains(name);
}

bool keepsSize(const QString& name, bool direct) {
  if (name.startsWith(QLatin1String("lb_"))) return true;
  return direct && name.startsWith(QLatin1String("LBLFORMHEAD"), Qt::CaseInsensitive);
}

bool keepsFontName(const QString& family) { return family.startsWith(QLatin1String("Courier New")); }

SchemeColour schemeColourFor(ui::ControlKind kind, const QString& name) {
  switch (kind) {
    case ui::ControlKind::ListBox: return SchemeColour::ListBackground;
    case ui::ControlKind::TextBox:
      if (name.startsWith(QLatin1String("LBLCOLHEAD"), Qt::CaseInsensitive) ||
          name.startsWith(QLatin1String("TB_"), Qt::CaseInsensitive))
        return SchemeColour::DisabledHeading;
      return SchemeColour::None;
    case ui::ControlKind::Label:
      return name.startsWith(QLatin1String("LB_"), Qt::CaseInsensitive) ? SchemeColour::HeadingBackground
                                                                         : SchemeColour::None;
    default: return SchemeColour::None;
  }
}

}  // namespace v6common
