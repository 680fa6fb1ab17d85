// The framework calls of every screen, as the common library answers them:
// fonts and colours, remembered size and place, the language flag and
// captions, and the open-forms register.
#pragma once

#include "ui/formhooks.h"

namespace v6common {

class ScreenHooks : public ui::FormHooks {
 public:
  void rescale(ui::Form& form) override;
  void resizform(ui::Form& form, const QString& name, const QString& mode) override;
  void showflag(ui::Form& form, int flagNumber) override;
  void getcaptions(ui::Form& form, const QString& language) override;
  void addtoformlist(ui::Form& form, const QString& name) override;
  void undoformlist(ui::Form& form, const QString& name) override;
};

}  // namespace v6common
