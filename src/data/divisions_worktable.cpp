#include "data/divisions_worktable.h"

#include <cmath>

#include "xbase/datasession.h"

namespace data {

xbase::WorkArea& recreateWorkingTable(xbase::DataSession& s, const std::string& alias,
                                      const std::vector<xbase::FieldSpec>& fields, uint8_t codepageMark) {
  if (s.used(alias)) s.close(alias);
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
