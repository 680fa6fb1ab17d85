// The rows the hierarchy report prints: the working table `workfile`, one
// row per listed node that has its companion row, with the node's display
// text (`divisionde`) and its notes (`strutext`).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "data/divisionlist/divisionlist.h"
#include "data/refusal.h"

namespace xbase {
class DataSession;
class WorkArea;
}  // namespace xbase

namespace data {

// The list holds no node to print ("Nothing to print").
std::optional<Refusal> checkPrintable(const std::vector<DivRow>& rows);

struct WorkfileBuild {
  size_t written = 0;  // rows in workfile
  size_t missing = 0;  // listed nodes without a live companion row
  // The working table, for the report writer to hand to the report.
  xbase::WorkArea* workfile = nullptr;
};

// Re-creates `workfile` (alias "workfile") from `rows` in their order.
// `onMissing` is called for each node whose companion `specdata` row is not
// found, at its turn, and the node is left out. `divisionde` holds at least
// 100 characters and is widened to the longest display text, so an indented
// description is never cut. The "None" row is never printed. Leaves
// `specdata` on the order it had.
WorkfileBuild buildWorkfile(xbase::DataSession& s, double genuscd, const std::vector<DivRow>& rows,
                            const std::function<void(const DivRow&)>& onMissing);

}  // namespace data
