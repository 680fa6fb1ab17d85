// The gardener and area pick lists shared by every screen of the suite.
#pragma once

#include <cstddef>

#include "session/store.h"
#include "xbase/datasession.h"

namespace session {

// Rebuilds `gr` from the open `gardener` table (order `name`): one row per
// gardener of profile "B" or "G" with the display text, `grno` and
// `sysitem`; sets `maingrx` to the row of the main gardener (1 when none).
// Without such gardeners `gr` is the single row: empty text, `initno`, false.
void fillgr(Store& store, xbase::DataSession& data);

// Rebuilds `area` from the open `gnareas` table (order `grxseq`) for the
// gardener in row `grRow` of `gr` (0 for none): area description, code,
// listing sequence, sectioner flag and the heading the area is listed
// under, sorted by sequence. Sets `npubvar1` to the row of the first area
// that is not a heading (1 when none). Without areas `area` is the single
// row "None", `initno`, 0, false, empty text.
void fillarea(Store& store, xbase::DataSession& data, size_t grRow);

}  // namespace session
