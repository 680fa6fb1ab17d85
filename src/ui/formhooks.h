// The framework calls that every screen makes at fixed points of its life:
// fonts and colours, remembered size and place, the language flag and
// captions, and the open-forms register. Until each is built, the default
// does nothing beyond what the lifecycle itself needs.
#pragma once

#include <QString>

namespace ui {

class Form;

class FormHooks {
 public:
  virtual ~FormHooks() = default;
  virtual void rescale(Form&) {}
  // mode "I" restores the size and place, "C" stores them.
  virtual void resizform(Form&, const QString& /*name*/, const QString& /*mode*/) {}
  virtual void showflag(Form&, int /*flagNumber*/) {}
  virtual void getcaptions(Form&, const QString& /*language*/) {}
  // Enters the screen in the open-forms register and marks it logged.
  virtual void addtoformlist(Form& form, const QString& name);
  virtual void undoformlist(Form&, const QString& /*name*/) {}
};

}  // namespace ui
