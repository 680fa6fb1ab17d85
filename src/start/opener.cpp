#include "start/opener.h"

#include <memory>

#include "ui/form.h"
#include "ui/prompter.h"

namespace start {

void Opener::openModal(const QString& name, ui::Form* parent, const QVariantList& args) {
  if (auto w = windows_.find(name); w != windows_.end() && ctx_) {
    std::unique_ptr<QDialog> window(w.value()(*ctx_, parent, args));
    if (window) window->exec();
    return;
  }
  auto it = factories_.find(name);
  if (it == factories_.end() || !ctx_) {
    // A screen that this build does not have yet: say so rather than do
    // nothing.
    if (ctx_)
      ctx_->prompter.tell(ui::Icon::Information, "Information",
                          {"Screen " + name + " is not available in this version of the program."});
    return;
  }
  std::unique_ptr<ui::Form> form(it.value()(*ctx_, parent, args));
  if (!form || !form->start()) return;
  form->setModal(true);
  form->exec();
}

}  // namespace start
