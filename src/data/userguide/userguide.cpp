/*
 * Reads and writes two user guide settings, each through a TableUse that lasts for one call, so a
 * table the caller already has open keeps its place.
 */
#include "data/userguide/userguide.h"

#include "data/tableuse.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace data {

bool saveUserGuideChoice(xbase::DataSession& s, const std::filesystem::path& programFolder, double usercd,
                         const std::string& choice) {
  TableUse userpref(s, programFolder, "userpref", WhenMissing::Create, "usercd");
  // The tag usercd named above is what this seek searches; without a match the table is left
  // unwritten.
  if (!userpref->seek(xbase::Value::number(usercd), true)) return false;
  userpref->replace("UserGuid", xbase::Value::text(choice));
  return true;
}

void saveUserGuideFolder(xbase::DataSession& s, const std::filesystem::path& programFolder, const std::string& folder) {
  TableUse syspaths(s, programFolder, "syspaths", WhenMissing::Create);
  syspaths->goTop();
  // An installation without its paths record gets one rather than losing the folder.
  if (syspaths->eof()) syspaths->append({{"UGlocpath", xbase::Value::text(folder)}});
  else syspaths->replace("UGlocpath", xbase::Value::text(folder));
}

}  // namespace data

namespace data {

std::string userGuideFolder(xbase::DataSession& s, const std::filesystem::path& programFolder) {
  // Reading must not create the table, unlike saving, so a missing one is skipped and has to be
  // ruled out before the area is used.
  TableUse syspaths(s, programFolder, "syspaths", WhenMissing::Skip);
  if (!syspaths.available()) return {};
  syspaths->goTop();
  // A blank field and a missing record both come back as an empty text.
  return syspaths->eof() ? std::string() : std::string(xbase::trim(syspaths->get("UGlocpath").str()));
}

}  // namespace data
