// Field values as session values and back: copying the current record of
// a work area into variables of the fields' names, and writing them back.
#pragma once

#include "session/store.h"
#include "session/value.h"
#include "xbase/header.h"
#include "xbase/value.h"
#include "xbase/workarea.h"

namespace session {

// Binary bytes become text holding those bytes (a field of that type takes
// them back unchanged). A null has no session kind and becomes false.
Value fromXbase(const xbase::Value& v);
xbase::Value toXbase(const Value& v);

// The empty value of a field's type: blanks to the field's width for fixed
// text, empty text for variable text, binary and memo fields, 0, false, the
// empty date.
Value emptyValue(const xbase::FieldDef& f);

// A field of the current record; the field's empty value at the end of the
// table and where the field holds null.
Value fieldValue(const xbase::WorkArea& area, int field);

enum class Memos {
  Copy,         // memo fields are copied like any other
  CreateFalse,  // memo variables are created but hold false
  Skip,         // memo fields are left out
};

// Creates one variable per field of `area`, holding the current record.
void scatter(Store& store, const xbase::WorkArea& area, Memos memos = Memos::Copy);
// Writes every field that has a variable of its name into the current
// record, as one update. Memos::CreateFalse is taken as Memos::Skip.
void gather(const Store& store, xbase::WorkArea& area, Memos memos = Memos::Copy);

}  // namespace session
