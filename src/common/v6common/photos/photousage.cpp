/*
 * Counts where a photo is used across five tables and tells whether it has a detail record for a
 * given plant. Each count seeks the first index entry for the photo and walks on while the number
 * stays the same. The totals go both to the caller and into the one-row cursor `wfPHDSusage`. All
 * the tables must be open beforehand, and KeepPlace guards their positions.
 */
#include "common/v6common/photos/photousage.h"

#include "data/place.h"
#include "ui/dispatcher.h"
#include "xbase/datasession.h"
#include "xbase/expr.h"

namespace v6common {

namespace {

// Gives ten characters with leading blanks, so 42 becomes eight blanks and "42". The text keys
// below depend on this width.
std::string str10(double n) { return xbase::xbaseStr(n, 10, 0); }

// The rows of `table` whose `field` is `picno`, found through `tag` by
// `key` (the photo number as the tag's key begins).
double countUses(xbase::DataSession& data, const char* table, const char* tag, const xbase::Value& key,
                 const char* field, double picno) {
  xbase::WorkArea& wa = data.area(table);
  data::KeepPlace keep(wa);
  wa.setOrder(tag);
  double n = 0;
  // The inexact seek accepts a key that only begins with the photo number, as in tags that add
  // further fields behind it.
  wa.seek(key, false);
  // The walk relies on the tag keeping a photo's rows together. Deleted rows do not end it; they
  // are just left out of the count.
  for (; !wa.eof() && wa.get(field).num() == picno; wa.skip())
    if (!wa.deleted()) ++n;
  return n;
}

}  // namespace

PhotoUse testPHDSusage(xbase::DataSession& data, double picno) {
  UI_STEP("CREATE CURSOR wfPHDSusage");
  std::vector<xbase::FieldSpec> fields{{"wfphrecno", 'N', 6}};
  for (const char* n : {"countplpic", "countgapic", "countwpdet", "countwpgga", "countwpgpl"})
    fields.push_back({n, 'N', 5});
  fields.push_back({"targetfoun", 'L', 1});
  xbase::WorkArea& usage = data.createCursor("wfPHDSusage", fields);
  // The cursor gets its single row of zeros before the photo is looked up, so it has a row even
  // when the photo is not found.
  std::vector<std::pair<std::string, xbase::Value>> zeros;
  for (const xbase::FieldSpec& f : fields)
    zeros.emplace_back(f.name, f.type == 'L' ? xbase::Value::logical(false) : xbase::Value::number(0));
  usage.append(zeros);

  xbase::WorkArea& heads = data.area("picheads");
  double recno;
  {
    // The inner block ends the KeepPlace before the counting starts, so the record number is
    // copied out while the found record is still current.
    data::KeepPlace keep(heads);
    heads.setOrder("picno");
    if (!heads.seek(xbase::Value::number(picno), true) || heads.deleted()) return {};
    recno = heads.recno();
  }
  // The tags differ in key type: the first three tables are searched by the padded text, the two
  // `ws` tables by the number itself.
  const xbase::Value asText = xbase::Value::text(str10(picno)), asNumber = xbase::Value::number(picno);
  PhotoUse u;
  u.recno = recno;
  u.plantpic = countUses(data, "plantpic", "PICNOxPLNO", asText, "picno", picno);
  u.gardpics = countUses(data, "gardpics", "PICXGXAXS", asText, "picno", picno);
  u.wpdets = countUses(data, "WPdets", "wspicno", asText, "wspicno", picno);
  u.wsgapics = countUses(data, "wsGApics", "wspicno", asNumber, "wspicno", picno);
  u.wsplpics = countUses(data, "wsPlpics", "wspicno", asNumber, "wspicno", picno);
  // Fills the row appended above; `targetfoun` is not in the list and stays false.
  usage.replace({{"wfphrecno", xbase::Value::number(u.recno)},
                 {"countplpic", xbase::Value::number(u.plantpic)},
                 {"countgapic", xbase::Value::number(u.gardpics)},
                 {"countwpdet", xbase::Value::number(u.wpdets)},
                 {"countwpgga", xbase::Value::number(u.wsgapics)},
                 {"countwpgpl", xbase::Value::number(u.wsplpics)}});
  return u;
}

bool getLasooed(xbase::DataSession& data, double picno, double plantno) {
  xbase::WorkArea& gardpics = data.area("gardpics");
  data::KeepPlace keepGardpics(gardpics);
  gardpics.setOrder("PICXGXAXS");
  // With no garden use of the photo the answer is settled, and `picdets` is not consulted.
  if (!gardpics.seek(xbase::Value::text(str10(picno)), false)) return false;
  xbase::WorkArea& picdets = data.area("picdets");
  data::KeepPlace keepPicdets(picdets);
  picdets.setOrder("picnoxpno");
  // The key joins two ten-character numbers: photo 42 and plant 7 give "        42         7". The
  // fixed width keeps photo 4 with plant 27 from producing the same key.
  return picdets.seek(xbase::Value::text(str10(picno) + str10(plantno)), false);
}

}  // namespace v6common
