#include "common/krprocs/whatver.h"

#include <algorithm>

#include "data/layouts/layouts.h"
#include "session/store.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace krprocs {

namespace {

const char* const kAliases[] = {"pdbflog", "pparametr", "pplants"};

// Field names compared upper-cased, the fields searched in their order.
bool hasField(const xbase::WorkArea& wa, const char* name) {
  for (const xbase::FieldDef& f : wa.fields())
    if (xbase::iequals(f.name, name)) return true;
  return false;
}

std::string firstValue(xbase::WorkArea& wa, const char* field) {
  wa.goTop();
  if (wa.eof() || !hasField(wa, field)) return {};
  return wa.get(field).str();
}

struct Closer {
  xbase::DataSession& data;
  ~Closer() {
    try {
      whatVerCLOSE(data);
    } catch (...) {
      // Closing a read-only table writes nothing; nothing to report here.
    }
  }
};

int level(session::Store& vars, xbase::DataSession& data, const std::filesystem::path& folder) {
  xbase::UseOptions opts;
  opts.readOnly = true;
  opts.allowMissingIndex = true;  // only the fields are looked at
  xbase::WorkArea& dbflog = data.use(folder, "dbflog", "pdbflog", opts);
  xbase::WorkArea& parametr = data.use(folder, "parametr", "pparametr", opts);
  xbase::WorkArea& plants = data.use(folder, "plants", "pplants", opts);
  vars.set("sysissue", firstValue(parametr, "sysissue"));

  if (!hasField(plants, "SUBSPECIES")) return 0;
  if (!hasField(dbflog, "V3DBFNAME")) return 2;
  if (!hasField(dbflog, "UGSKIP")) return 3;
  if (!vars.exists("stpath")) return 4;
  if (!data::tableExists(folder, "SEBITS")) return 4;
  std::string tag = firstValue(dbflog, "tagname");
  tag.erase(std::remove(tag.begin(), tag.end(), ' '), tag.end());
  if (tag == "5") return 5;
  if (tag == "6" && hasField(parametr, "USERFONT")) return 6;
  return 4;
}

}  // namespace

void whatVer(session::Store& vars, xbase::DataSession& data, const std::filesystem::path& parmpa) {
  vars.set("dbversion", 2);
  Closer closer{data};
  vars.set("dbversion", level(vars, data, parmpa));
}

void whatVerCLOSE(xbase::DataSession& data) {
  for (const char* alias : kAliases)
    if (data.used(alias)) data.close(alias);
}

}  // namespace krprocs
