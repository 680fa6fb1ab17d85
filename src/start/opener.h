// The program's screen opener: builds each screen by its module code.
#pragma once

#include <QDialog>
#include <QMap>
#include <functional>

#include "ui/context.h"
#include "ui/screenopener.h"

namespace start {

class Opener : public ui::ScreenOpener {
 public:
  using Factory = std::function<ui::Form*(ui::Context&, QWidget* parent, const QVariantList& args)>;
  void setContext(ui::Context* ctx) { ctx_ = ctx; }
  void add(const QString& name, Factory f) { factories_[name] = std::move(f); }
  // A window that keeps out of the screens' lifecycle (the tutorial
  // window): made, started by itself, and shown modally.
  using WindowFactory = std::function<QDialog*(ui::Context&, QWidget* parent, const QVariantList& args)>;
  void addWindow(const QString& name, WindowFactory f) { windows_[name] = std::move(f); }
  void openModal(const QString& name, ui::Form* parent, const QVariantList& args) override;
  // The screen is shown maximised, owned by `parent`, and deletes itself
  // when it closes.
  void openModeless(const QString& name, ui::Form* parent, const QVariantList& args) override;

 private:
  ui::Form* make(const QString& name, ui::Form* parent, const QVariantList& args);
  ui::Context* ctx_ = nullptr;
  QMap<QString, Factory> factories_;
  QMap<QString, WindowFactory> windows_;
};

}  // namespace start
