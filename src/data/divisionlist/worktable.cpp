#include "data/divisionlist/worktable.h"

#include <cmath>

#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace data {

namespace {

// Whether an open working table is laid out as `fields` in that codepage.
bool sameLayout(const xbase::WorkArea& wa, const std::vector<xbase::FieldSpec>& fields, uint8_t codepageMark) {
  const xbase::Table& t = wa.table();
  if (t.codepage().mark() != codepageMark || !t.temporary() || !t.exclusive() || t.readOnly()) return false;
  const std::vector<xbase::FieldDef>& have = t.fields();
  if (have.size() != fields.size()) return false;
  for (size_t i = 0; i < fields.size(); ++i) {
    const xbase::FieldDef& h = have[i];
    const xbase::FieldSpec& w = fields[i];
    if (!xbase::iequals(h.name, w.name) || h.type != w.type || h.decimals != w.decimals ||
        h.nullable() != w.nullable || h.binary() != w.binary || (w.width != 0 && int(h.width) != w.width))
      return false;
  }
  return true;
}

}  // namespace

xbase::WorkArea& recreateWorkingTable(xbase::DataSession& s, const std::string& alias,
                                      const std::vector<xbase::FieldSpec>& fields, uint8_t codepageMark) {
  if (xbase::WorkArea* open = s.find(alias)) {
    // Emptied in place when it is laid out as wanted: the files stay.
    if (sameLayout(*open, fields, codepageMark) && open->index()) {
      open->setOrder("");
      open->index()->deleteAllTags();
      open->zap();
      return *open;
    }
    s.close(alias);
  }
  xbase::CreateOptions opts;
  opts.temporary = true;
  opts.codepageMark = codepageMark;
  return s.createTable(s.tempFolder() / (alias + ".dbf"), fields, alias, opts, true);
}

int digitsOf(double n) {
  n = std::fabs(std::floor(n));
  int d = 1;
  while (n >= 10) {
    n = std::floor(n / 10);
    ++d;
  }
  return d;
}

}  // namespace data
