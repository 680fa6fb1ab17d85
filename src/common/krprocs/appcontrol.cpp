#include "common/krprocs/appcontrol.h"

namespace krprocs {

namespace {
AppControl* installed = nullptr;
}  // namespace

AppControl* setAppControl(AppControl* control) {
  AppControl* before = installed;
  installed = control;
  return before;
}

AppControl* appControl() { return installed; }

}  // namespace krprocs
