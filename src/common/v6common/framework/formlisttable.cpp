#include "common/v6common/framework/formlisttable.h"

#include "data/folders.h"
#include "data/layouts/layouts.h"
#include "ui/prompter.h"
#include "xbase/datasession.h"

namespace v6common {

namespace {

constexpr int kCreatingMs = 2000;

// Creates `name` from its layout when the start folder lacks it, saying so.
void createWhenMissing(ui::Context& ctx, const std::filesystem::path& folder, const char* name) {
  if (data::tableExists(folder, name)) return;
  ctx.prompter.status(QString("Creating table ") + name, ui::StatusMode::TimedOrKey, kCreatingMs);
  data::createTable(folder, *data::findLayout(name));
}

}  // namespace

void openformlist(ui::Context& ctx, const QString& mode) {
  if (ctx.data.used("formlist")) ctx.data.close("formlist");
  std::filesystem::path folder = data::programFolder(ctx.vars);
  createWhenMissing(ctx, folder, "formlist");
  xbase::UseOptions opts;
  opts.exclusive = mode != QLatin1String("SH");
  ctx.data.use(folder, "formlist", {}, opts);
}

void closformlist(ui::Context& ctx, const QString& name) {
  xbase::WorkArea* list = ctx.data.find("formlist");
  if (!list) return;
  list->setOrder("formname");
  if (list->seekKeyBytes(list->table().codepage().fromUtf8(name.toStdString()), true)) list->deleteRecord();
  list->setOrder("");
}

void openNodefile(ui::Context& ctx) {
  if (ctx.data.used("nodefile")) return;
  std::filesystem::path folder = data::programFolder(ctx.vars);
  createWhenMissing(ctx, folder, "nodefile");
  ctx.data.use(folder, "nodefile");
}

}  // namespace v6common
