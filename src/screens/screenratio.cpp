#include "screens/screenratio.h"

#include <QLayout>

#include "common/v6common/placement/placement.h"
#include "ui/form.h"

namespace kr100 {

bool enlargeForScreen(ui::Form& form) {
  if (!kr004p01::rescaleWanted(form.ctx().vars)) return false;
  // A window not shown yet has no size of its own: take the one it opens at.
  form.ensurePolished();
  if (QLayout* layout = form.layout()) layout->activate();
  if (!form.testAttribute(Qt::WA_Resized)) form.adjustSize();
  kr004p01::rescale(form.ctx().vars, &form);
  return true;
}

}  // namespace kr100
