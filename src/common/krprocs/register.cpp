#include "common/krprocs/register.h"

#include "xbase/datasession.h"
#include "xbase/error.h"
#include "xbase/strings.h"

namespace krprocs {

namespace {

// Opens `proglog` shared in tag `progname`, looks the code up as a leading
// part, reads one field and closes the table again.
double lookUp(xbase::DataSession& data, const std::filesystem::path& folder, const std::string& program,
              const char* field) {
  const char* alias = "proglog";
  bool opened = !data.used(alias);
  if (opened) data.use(folder, "proglog", alias);
  xbase::WorkArea& wa = data.area(alias);
  double result = 0;
  try {
    wa.setOrder("progname");
    const xbase::Codepage& cp = wa.table().codepage();
    if (wa.seekKeyBytes(cp.fromUtf8(program)) && xbase::iequals(xbase::trim(wa.get("progname").str()), program))
      result = wa.get(field).num();
  } catch (...) {
    if (opened) data.close(alias);
    throw;
  }
  if (opened) data.close(alias);
  return result;
}

}  // namespace

double getFMT(xbase::DataSession& data, const std::filesystem::path& folder, const std::string& program) {
  return lookUp(data, folder, program, "fversion");
}

double getOKF(xbase::DataSession& data, const std::filesystem::path& folder, const std::string& program) {
  return lookUp(data, folder, program, "okversion");
}

}  // namespace krprocs
