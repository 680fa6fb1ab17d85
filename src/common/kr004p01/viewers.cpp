#include "common/kr004p01/viewers.h"

#include <QApplication>
#include <filesystem>

#include "data/folders.h"
#include "data/viewprefs.h"
#include "session/store.h"
#include "ui/vars.h"
#include "xbase/datasession.h"

namespace kr004p01 {

namespace {

double user(const session::Store& vars) { return ui::vars::number(vars, "puusercd"); }

std::unique_ptr<ui::TableViewer> make(ui::Context& ctx, const char* table, const std::vector<std::string>& fields,
                                      const char* name, const char* title, const char* gridName, QWidget* parent) {
  auto view = std::make_unique<ui::TableViewer>(ctx.data.area(table), fields, name, title, gridName, parent);
  if (auto p = data::loadViewPrefs(ctx.data, data::programFolder(ctx.vars), user(ctx.vars), name))
    view->applyLayout({QRect(p->l, p->t, p->w, p->h), p->columns});
  return view;
}

void show(ui::Context& ctx, std::unique_ptr<ui::TableViewer> view) {
  view->exec();
  storeLayout(ctx, *view);
}

}  // namespace

std::unique_ptr<ui::TableViewer> makeGENviewer(ui::Context& ctx, QWidget* parent) {
  return make(ctx, "gendata", {"genus", "comname"}, "kr001gen", "Gendata", "Genera", parent);
}

std::unique_ptr<ui::TableViewer> makeViewer(ui::Context& ctx, double mode, QWidget* parent) {
  if (mode == 3)
    return make(ctx, "plants", {"cultivar", "genus", "species", "subspecies", "colour"}, "kr001s03", "Plants",
                "Plants by cultivar", parent);
  if (mode == 2)
    return make(ctx, "plants", {"comname", "colour", "genus", "species", "cultivar"}, "kr001s02", "Plants",
                "Plants by common name", parent);
  return make(ctx, "plants", {"genus", "species", "subspecies", "cultivar", "colour", "comname"}, "kr001s01",
              "Plants", "Plants by genus", parent);
}

void storeLayout(ui::Context& ctx, const ui::TableViewer& view) {
  ui::ViewLayout l = view.layout();
  data::ViewPrefs p;
  p.t = std::max(0, l.geometry.top());
  p.l = std::max(0, l.geometry.left());
  p.w = l.geometry.width();
  p.h = l.geometry.height();
  p.columns = l.columns;
  data::saveViewPrefs(ctx.data, data::programFolder(ctx.vars), user(ctx.vars), view.objectName().toStdString(), p);
}

void GENviewer(ui::Context& ctx, double /*mode*/) { show(ctx, makeGENviewer(ctx, QApplication::activeWindow())); }

void viewer(ui::Context& ctx, double mode) { show(ctx, makeViewer(ctx, mode, QApplication::activeWindow())); }

}  // namespace kr004p01
