/*
 * Hands each hook of a screen on to the free function of the same name, adding the context taken
 * from the form. The v6common:: prefix is needed in every call, since the bare name would find the
 * member function itself.
 */
#include "common/v6common/framework/screenhooks.h"

#include "common/v6common/framework/captions.h"
#include "common/v6common/framework/formlist.h"
#include "common/v6common/framework/rescale.h"
#include "common/v6common/framework/resizform.h"
#include "common/v6common/framework/showflag.h"
#include "ui/form.h"

namespace v6common {

void ScreenHooks::rescale(ui::Form& form) { v6common::rescale(form.ctx(), form); }

void ScreenHooks::resizform(ui::Form& form, const QString& name, const QString& mode) {
  v6common::resizform(form.ctx(), form, name, mode);
}

void ScreenHooks::showflag(ui::Form& form, int flagNumber) { v6common::showflag(form.ctx(), form, flagNumber); }

void ScreenHooks::getcaptions(ui::Form& form, const QString& language) {
  v6common::getcaptions(form.ctx(), form, language);
}

void ScreenHooks::addtoformlist(ui::Form& form, const QString& name) {
  v6common::addtoformlist(form.ctx(), form, name);
}

// The form serves only to reach the context here; the entry is identified by name alone.
void ScreenHooks::undoformlist(ui::Form& form, const QString& name) { v6common::undoformlist(form.ctx(), name); }

}  // namespace v6common
