// Tables of the installation's own folder: the program register, per-user
// window and colour settings, captions, help texts, tutorials, the error log
// and the small registers of the shared services.
#include "data/layouts/layouts.h"

namespace data::layout {

namespace {

using xbase::Value;

// Names each value by its field, so the order of the pairs does not matter. `favourite` and
// `showprognm` are not given and are left to the append.
Row nodeRow(const char* key, const char* parent, const char* text, const char* progname) {
  return {{"key", Value::text(key)}, {"parent", Value::text(parent)}, {"text", Value::text(text)},
          {"progname", Value::text(progname)}};
}

}  // namespace

void addProgramLayouts(std::vector<TableLayout>& out) {
  // Named P, so the date-field builder D() stays visible; the error log's `errdate` below depends
  // on that.
  const FolderKind P = FolderKind::Program;

  // The seed row gives neither `menutab` nor `tabseq`. In `tabxseq` the menu name takes its full
  // 30 characters before the padded number, so within one menu position 2 sorts before position
  // 10.
  out.push_back(table("proglog", P,
                      {C("progname", 8), N("fversion", 3), N("okversion", 3), C("menutab", 30), N("tabseq", 3),
                       C("progdesc", 60)},
                      {tag("progname", "progname"), tag("tabxseq", "menutab + Str( tabseq, 10 )")},
                      {{{"progname", Value::text("KR619")},
                        {"fversion", Value::number(6)},
                        {"okversion", Value::number(6)},
                        {"progdesc", Value::text("Plant Divisions, Categories and Groups")}}}));

  // A user's settings for one form are found with an 18-character key: the user number in 10
  // places, then the form name in 8. The form name is not put in capitals, so the search must use
  // the stored case.
  out.push_back(table("formposn", P,
                 {N("usercd", 10), C("formname", 8), N("t", 6), N("l", 6), N("w", 6), N("h", 6), L("balloons"),
                  L("usepredict"), C("userfont", 40), N("userfontsz", 3), L("userfontbo")},
                 {tag("UCDxFNM", "Str( usercd, 10 ) + formname")}));

  // Builds twelve colour columns after the scheme number, in the order r1, g1, b1, r2 and so on to
  // b4. Three digits hold a colour part from 0 to 255.
  std::vector<xbase::FieldSpec> colours{N("schemeno", 3)};
  for (const char* n : {"1", "2", "3", "4"})
    for (const char* c : {"r", "g", "b"}) colours.push_back(N(std::string(c) + n, 3));
  out.push_back(table("mycolors", P, colours, {tag("schemeno", "schemeno")}));

  // The key is 63 characters long (8 + 40 + 15), each part padded to its field width. A search
  // must pad `formcd` and `dadname` in full before adding the label, and put the whole in
  // capitals.
  out.push_back(table("captions", P,
                 {C("formcd", 8), C("dadname", 40), C("labelname", 15), C("ecaption", 150), C("ocaption", 150),
                  L("canvary"), N("altlangno", 3)},
                 {tag("fcdxlna", "Upper( formcd + dadname + labelname )")}));

  // The picture must be a binary memo, since its bytes are not text and must not be treated as
  // such.
  out.push_back(table("flags", P, {N("flagno", 3), C("flagdesc", 30), Mbin("flagstrpic")}, {tag("flagno", "flagno")}));

  out.push_back(table("formlist", P, {C("formname", 8), L("chgshowing")}, {tag("formname", "formname")}));

  // As the open-forms routines create it: without the menu builder's fields
  // and tags, so no menu bar is built from it until a full one replaces it.
  out.push_back(table("nodefile", P,
                 {C("key", 4), C("parent", 4), C("text", 60), C("progname", 8), L("favourite"), L("showprognm")},
                 {tag("key", "key")},
                 {nodeRow("1_", "0_", "Programs", ""), nodeRow("2_", "0_", "Tools", ""),
                  nodeRow("3_", "1_", "Import Transactions", "CF421"),
                  nodeRow("4_", "1_", "Transaction analyser", "CF408"),
                  nodeRow("5_", "2_", "Import QIF files", "CF419")}));

  // Has no tag, unlike `formlist` and `balloons`, so a form is found here by reading through the
  // records.
  out.push_back(table("wfformlist", P, {C("formname", 8), L("logged"), C("actionflag", 4), N("laps", 6)}, {}));

  out.push_back(table("balloons", P, {C("formname", 8), L("showthem")}, {tag("formname", "formname")}));

  // The key is the call code alone. Rows for several values of `altlangno` under one code would
  // share a key, so the language has to be checked on the record itself.
  out.push_back(table("messages", P, {C("callcode", 10), N("altlangno", 3), M("mesage"), M("omesage")},
                 {tag("callcode", "callcode")}));

  out.push_back(table("language", P, {N("altlangno", 3), C("olangname", 20), C("pendingmsg", 100)},
                 {tag("altlangno", "altlangno")}));

  // Steps sort by number within their tutorial: tutorial 1 step 2 comes before step 10, and both
  // before tutorial 2. The language number is not part of the key.
  out.push_back(table("tutorial", P,
                 {N("tutorno", 5), N("stepno", 5), C("formcd", 8), M("tutortext"), M("otutortext"), L("donethis"),
                  L("clickdone"), N("leftposn", 6), N("topposn", 6), N("altlangno", 3)},
                 {tag("tnoxsno", "Str( tutorno, 10 ) + Str( stepno, 10 )")}));

  // Without tags the log needs no index file, and its rows are read in the order they were added.
  // D() here is the builder, giving a date of 8 characters.
  out.push_back(table("errfile", P,
                 {C("program", 10), N("errnum", 6), C("ermesage", 100), N("linenumb", 8), C("progcode", 100),
                  C("progproc", 60), D("errdate"), C("errtime", 8)},
                 {}));

  // With one memo field and no tags, this table consists of a .dbf and a .fpt but no .cdx.
  out.push_back(table("surfbord", P, {M("surfdata")}, {}));

  out.push_back(table("userpref", P, {N("usercd", 10), C("UserGuid", 1)}, {tag("usercd", "usercd")}));

  out.push_back(table("syspaths", P, {C("UGlocpath", 254)}, {}));

  // No tag is declared, so neither the serial number nor the folder can be sought through an
  // index; `mydisks` below does index its own `vserialno`.
  out.push_back(table("DBlist", P,
                 {C("vserialno", 8), C("odrvletter", 1), C("shortname", 40), C("folderpath", 254), L("masterdb"),
                  L("mainmaster")},
                 {}));

  out.push_back(table("mydisks", P, {C("vserialno", 8), C("mydiskname", 40)}, {tag("vserialno", "vserialno")}));

  out.push_back(table("players", P, {L("preferred"), C("playerfile", 254)}, {}));

  // The code is indexed as stored, so a search must match its case. Both address fields have the
  // full 254 characters a character field allows.
  out.push_back(table("UGlinks", P, {C("callcode", 10), C("ugremurl", 254), C("uglocurl", 254)},
                 {tag("callcode", "callcode")}));

  out.push_back(table("parametr", P, {C("sysissue", 4), C("userfont", 40)}, {}));

  // Remembered layouts of the read-only table views, per user: place, size
  // and the columns as "field:width" in the order shown, separated by ";".
  out.push_back(table("viewprefs", P,
                      {N("usercd", 10), C("prefname", 10), N("t", 6), N("l", 6), N("w", 6), N("h", 6),
                       C("columns", 254)},
                      {tag("UCDxPNM", "Str( usercd, 10 ) + Upper( prefname )")}));

  // The clipboard of article links lives in the folder the program starts in.
  out.push_back(table("clipbord", P, {N("artno", 4), N("docrecno", 5)},
                 {tag("anoxdrec", "Str( artno, 10 ) + Str( docrecno, 10 )")}));
}

}  // namespace data::layout
