// The garden configuration record in use: the first record marked `main`
// in `opmode` order.
#pragma once

namespace session { class Store; }
namespace xbase { class DataSession; }

namespace v6common {

// Copies every field of the main configuration record of the open
// `grconfig` into session variables. When no record is marked, the first
// one in `opmode` order is marked `main` (unless the table is read-only)
// and used. An empty table changes nothing.
void usemainconfig(session::Store& vars, xbase::DataSession& data);

}  // namespace v6common
