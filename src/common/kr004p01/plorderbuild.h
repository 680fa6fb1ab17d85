// What a list that goes through `plorder` starts with: the plants table and
// its codepage, a namer with the user's settings, the work table made anew
// with the list's layout (its tag built once the rows are in) and the
// writer of its rows.
#pragma once

#include <vector>

#include "common/kr004p01/namebuilder.h"
#include "common/kr004p01/plorder.h"
#include "xbase/datasession.h"

namespace kr004p01 {

struct PlorderBuild {
  PlorderBuild(const session::Store& vars, xbase::DataSession& data, const std::vector<xbase::FieldSpec>& fields,
               const char* tagKey)
      : plants(data.area("plants")),
        cp(plants.table().codepage()),
        namer(data, kOwnTables, NameSettings::from(vars, cp)),
        order(makePlorder(data, fields, tagKey, false)),
        row(order.table()),
        key(tagKey) {}

  // Writes the rows and builds the tag; the records in its order.
  std::vector<uint32_t> finish() {
    indexPlorder(order, key);
    return plorderRecords(order);
  }

  xbase::WorkArea& plants;
  const xbase::Codepage& cp;
  PlantNamer namer;
  xbase::WorkArea& order;
  RowWriter row;
  const char* key;
};

}  // namespace kr004p01
