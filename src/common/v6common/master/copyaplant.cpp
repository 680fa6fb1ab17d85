/*
 * Checks a chosen folder for the master tables, opens them in place of the current master and
 * shows the outcome in a window. The one-row cursor `wfForCopy` links the steps:
 * openFolderAsMaster creates and fills it, and makeCopyViewer needs it to exist.
 */
#include "common/v6common/master/copyaplant.h"

#include <QApplication>

#include "common/v6common/photos/drives.h"
#include "common/v6common/master/master.h"
#include "data/layouts/layouts.h"
#include "session/store.h"
#include "ui/dispatcher.h"
#include "ui/prompter.h"
#include "xbase/datasession.h"

namespace v6common {

bool openFolderAsMaster(ui::Context& ctx, const std::filesystem::path& folder) {
  UI_STEP("CREATE CURSOR wfForCopy");
  xbase::WorkArea& row =
      ctx.data.createCursor("wfForCopy", {{"vserialno", 'C', 8}, {"shortname", 'C', 40}, {"wasopened", 'L', 1}});
  // Which folder this is: its disk's serial and its name.
  std::string name = folder.filename().empty() ? folder.parent_path().filename().string() : folder.filename().string();
  // Starts as false, so an early return or an error while opening leaves the row saying that
  // nothing was opened.
  row.append({{"vserialno", xbase::Value::text(GetSerial(folder.string()))},
              {"shortname", xbase::Value::text(name.substr(0, 40))},
              {"wasopened", xbase::Value::logical(false)}});
  // All the tables are looked for before any is opened: a folder lacking one leaves the present
  // master alone, and the user gets a single warning.
  for (const MasterTable& t : kMasterTables) {
    if (data::tableExists(folder, t.file)) continue;
    ctx.prompter.tell(ui::Icon::Exclamation, "Warning",
                      {"Hortiva Vantor files not found in this folder", "", "Folder details: ",
                       QString::fromStdString(folder.string())});
    return false;
  }
  openMasterTables(ctx.vars, ctx.data, folder);
  row.replace("wasopened", xbase::Value::logical(true));
  return true;
}

std::unique_ptr<ui::TableViewer> makeCopyViewer(ui::Context& ctx, QWidget* parent) {
  return std::make_unique<ui::TableViewer>(ctx.data.area("wfForCopy"),
                                           std::vector<std::string>{"vserialno", "shortname", "wasopened"},
                                           "wfForCopy", "Master database for copying", "Master opened", parent);
}

// The result is not needed here, since the row is shown either way and carries it in `wasopened`.
void zzCopyAplant(ui::Context& ctx, const std::filesystem::path& folder) {
  openFolderAsMaster(ctx, folder);
  makeCopyViewer(ctx, QApplication::activeWindow())->exec();
}

}  // namespace v6common
