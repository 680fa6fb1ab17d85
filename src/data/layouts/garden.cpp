// The garden tables: configuration, gardeners and their areas, plants placed
// in areas and their specimens, cultivation records, tasks, reviews and labels.
#include "data/layouts/layouts.h"

namespace data::layout {

// Appends to `out`, so the order here is the order in which ensureTables creates the Data tables
// and reports their names. A name must appear once across all the layout functions: findLayout
// returns the first match, and createTable would return false for the second.
void addGardenLayouts(std::vector<TableLayout>& out) {
  // This constant hides the date-field builder D() for the rest of the function; a date column
  // here would have to be written layout::D("name").
  const FolderKind D = FolderKind::Data;

  out.push_back(table("grconfig", D,
                 {L("main"), C("opmode", 10), C("gardenname", 40), L("logpots"), L("picdupwarn"), C("pictaker", 40),
                  C("sebit1", 20), C("sebit2", 20), C("strtfolder", 254), C("tradebit1", 10), C("tradebit2", 10),
                  L("showdiv"), L("showpbr"), L("showsymbol"), L("showagm")},
                 {tag("opmode", "opmode")}));

  // Fields keep their full width in a key, so `firstname` fills 30 characters and `surname` starts
  // at the 31st. A search in `name` must pad the first name the same way, and cannot start from
  // the surname.
  out.push_back(table("gardener", D,
                 {N("grno", 6), C("firstname", 30), C("surname", 30), C("addr3", 40), C("addr4", 40),
                  C("profilecd", 1), L("sysitem"), L("maingr"), C("webaddr", 100)},
                 {tag("name", "Upper( firstname + surname )"), tag("grno", "grno")}));

  // Str pads on the left to 10, so joined numbers sort as numbers: gardener 12 with seq 3 comes
  // before seq 10. One tag gives a gardener's areas in display order, the other finds an area by
  // its code.
  out.push_back(table("gnareas", D,
                 {N("grno", 6), N("gnareacd", 6), C("areadesc", 40), N("seq", 3), L("sectioner"), M("areanotes")},
                 {tag("grxseq", "Str( grno, 10 ) + Str( seq, 10 )"),
                  tag("grxacd", "Str( grno, 10 ) + Str( gnareacd, 10 )")}));

  // The 20 characters of `grxacd` are also the start of the 30-character `grxaaxpno` key, which
  // narrows the search from an area to one plant in it.
  out.push_back(table("gardens", D, {N("grno", 6), N("gnareacd", 6), N("plantno", 6), N("qty", 6)},
                 {tag("grxacd", "Str( grno, 10 ) + Str( gnareacd, 10 )"),
                  tag("grxaaxpno", "Str( grno, 10 ) + Str( gnareacd, 10 ) + Str( plantno, 10 )")}));

  // The width of a numeric field counts the decimal point, so N(10, 2) holds at most 9999999.99.
  out.push_back(table("specimen", D,
                 {N("plantno", 6), N("specimenno", 6), N("grno", 6), N("gnareacd", 6), N("batchno", 6),
                  C("batchref", 18), C("gardref", 12), C("specimende", 40), N("smnsqty", 4), N("cost", 10, 2),
                  N("costqty", 6), N("sellprice", 10, 2), N("sellqty", 6)},
                 {tag("pnoxsno", "Str( plantno, 10 ) + Str( specimenno, 10 )")}));

  out.push_back(table("batches", D, {N("batchno", 6), C("batchref", 18)}, {tag("batchno", "batchno")}));

  out.push_back(table("origins", D, {N("originno", 6), C("originde", 60)},
                 {tag("originde", "Upper( originde )"), tag("originno", "originno")}));

  out.push_back(table("conds", D, {N("condcd", 6), C("conddesc", 60), N("seq", 3)}, {tag("condcd", "condcd")}));

  // The mixed case is kept in the file name createTable makes; findLayout and tableExists ignore
  // case.
  out.push_back(table("Predicts", D, {C("predictcd", 10), M("predictde"), L("usepredict")},
                 {tag("predictcd", "predictcd")}));

  out.push_back(table("pcultures", D, {C("culturecd", 1), C("culturede", 60)}, {tag("culturecd", "culturecd")}));

  // An empty tag list makes createTable ask for no structural index, so this table can only be
  // read in record order.
  out.push_back(table("procesinfo", D, {C("procesmsg", 120), C("gorb", 1)}, {}));

  out.push_back(table("supplier", D,
                 {N("suppno", 6), C("suppcd", 10), C("suppname", 60), C("town", 30), C("country", 30),
                  C("website", 100)},
                 {tag("suppname", "Upper( suppname )"), tag("suppno", "suppno")}));

  // All three members are plain strings, so a swapped key and description would compile and put
  // the tag on the wrong field.
  struct Minimal {
    const char* table;
    const char* key;
    const char* desc;
  };
  // Each entry gets a 6-digit key, a 60-character description and a tag named after the key:
  // "pots" becomes N(potno, 6), C(potdesc, 60) and tag `potno`. Field names in a .dbf hold at most
  // 10 characters, which `taskbtchno` just fills.
  for (const Minimal& m : {Minimal{"specstyl", "styleno", "styledesc"}, Minimal{"spechist", "histno", "histdesc"},
                           Minimal{"condclas", "classno", "classdesc"}, Minimal{"prefs", "prefno", "prefdesc"},
                           Minimal{"plprefs", "plprefno", "plprefdesc"}, Minimal{"cultures", "cultureno", "culturede"},
                           Minimal{"careplan", "careno", "caredesc"}, Minimal{"cultdata", "cultno", "cultdesc"},
                           Minimal{"conddata", "condno", "conddesc"}, Minimal{"tasks", "taskno", "taskdesc"},
                           Minimal{"taskheds", "taskhedno", "taskheddes"}, Minimal{"taskdats", "taskdatno", "taskdatdes"},
                           Minimal{"tasktodo", "todono", "tododesc"}, Minimal{"taskbtch", "taskbtchno", "taskbtchde"},
                           Minimal{"spevents", "eventno", "eventdesc"}, Minimal{"pots", "potno", "potdesc"},
                           Minimal{"styles", "styleno", "styledesc"}, Minimal{"SPREVENS", "sprevenno", "sprevende"},
                           Minimal{"SPREES", "spreeno", "spreedesc"}, Minimal{"revucds", "revucd", "revudesc"},
                           Minimal{"revudivs", "revudivno", "revudivde"}, Minimal{"Reviews", "reviewno", "reviewdesc"},
                           Minimal{"labldata", "labelno", "labeldesc"}, Minimal{"labelcds", "labelcd", "labelcdde"}})
    out.push_back(keyAndDescription(m.table, D, m.key, m.desc));
}

}  // namespace data::layout
