// A developer's tool: any database folder opened as the master, to try
// copying plants from it.
#pragma once

#include <filesystem>
#include <memory>

#include "ui/context.h"
#include "ui/tableviewer.h"

namespace v6common {

// Opens the master tables of `folder` under their aliases in place of any
// master open (`pumasteropen` true then), and fills the one row of the
// fresh work table `wfForCopy`: the serial of the folder's disk, the
// folder's name and whether its tables were opened (`vserialno`,
// `shortname`, `wasopened`).
// Tells the user when the folder lacks any of them. Returns `wasopened`.
bool openFolderAsMaster(ui::Context& ctx, const std::filesystem::path& folder);

// The window showing `wfForCopy`.
std::unique_ptr<ui::TableViewer> makeCopyViewer(ui::Context& ctx, QWidget* parent);

// openFolderAsMaster(), then the row in its window until the user closes it.
void zzCopyAplant(ui::Context& ctx, const std::filesystem::path& folder);

}  // namespace v6common
