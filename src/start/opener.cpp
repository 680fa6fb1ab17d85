#include "start/opener.h"

#include <QGuiApplication>
#include <QScreen>
#include <memory>

#include "ui/form.h"
#include "ui/prompter.h"

namespace start {

ui::Form* Opener::make(const QString& name, ui::Form* parent, const QVariantList& args) {
  auto it = factories_.find(name);
  if (it == factories_.end() || !ctx_) {
    // A screen that this build does not have yet: say so rather than do
    // nothing.
    if (ctx_)
      ctx_->prompter.tell(ui::Icon::Information, "Information",
                          {"Screen " + name + " is not available in this version of the program."});
    return nullptr;
  }
  return it.value()(*ctx_, parent, args);
}

void Opener::openModal(const QString& name, ui::Form* parent, const QVariantList& args) {
  if (auto w = windows_.find(name); w != windows_.end() && ctx_) {
    std::unique_ptr<QDialog> window(w.value()(*ctx_, parent, args));
    if (window) window->exec();
    return;
  }
  std::unique_ptr<ui::Form> form(make(name, parent, args));
  if (!form || !form->start()) return;
  form->setModal(true);
  form->exec();
}

void Opener::openModeless(const QString& name, ui::Form* parent, const QVariantList& args) {
  ui::Form* form = make(name, parent, args);
  if (!form) return;
  form->setAttribute(Qt::WA_DeleteOnClose);
  if (!form->start()) {
    form->deleteLater();
    return;
  }
  // A screen that has nothing to show (a viewer whose browser could not
  // start) says so while starting and is not shown.
  if (form->property("closedAtStart").toBool()) {
    form->deleteLater();
    return;
  }
  form->setModal(false);
  // Maximised also where no window manager maximises it.
  if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
    form->setGeometry(screen->availableGeometry());
  form->showMaximized();
}

}  // namespace start
