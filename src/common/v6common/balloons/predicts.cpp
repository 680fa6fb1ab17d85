#include "common/v6common/balloons/predicts.h"

#include "data/folders.h"
#include "data/layouts/layouts.h"
#include "data/tableuse.h"
#include "ui/prompter.h"

namespace v6common {

bool getPredict(ui::Context& ctx, const QString& predictcd) {
  data::TableUse predicts(ctx.data, data::dataFolder(ctx.vars), "Predicts", data::WhenMissing::Create, "predictcd");
  if (predicts.seekKey(predictcd.toStdString())) return predicts->get("usepredict").boolean();
  const char* description =
      predictcd.startsWith("CF201S03") ? "Date and descriptions in CF201S03" : "Not coded in CFCOMMON";
  predicts->append({{"predictcd", xbase::Value::text(predictcd.toStdString())},
                    {"usepredict", xbase::Value::logical(true)},
                    {"predictde", xbase::Value::text(description)}});
  return true;
}

bool chgPredict(ui::Context& ctx, const QString& predictcd, bool on) {
  std::filesystem::path folder = data::dataFolder(ctx.vars);
  if (!data::tableExists(folder, "Predicts")) {
    ctx.prompter.tell(ui::Icon::Question, "Warning", {"File PREDICTS not found"});
    return false;
  }
  data::TableUse predicts(ctx.data, folder, "Predicts", data::WhenMissing::Fail, "predictcd");
  if (!predicts.seekKey(predictcd.toStdString())) {
    ctx.prompter.tell(ui::Icon::Question, "Warning", {"Record not found in PREDICTS"});
    return false;
  }
  predicts->replace("usepredict", xbase::Value::logical(on));
  return true;
}

}  // namespace v6common
