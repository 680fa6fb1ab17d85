/*
 * Derives the menu form of the `nodefile` layout from the general one and fills a new table with a
 * menu's records. The layout is built on first use and shared afterwards. createMenuNodefile
 * creates the table before it opens it, in a session of its own, and numbers the records as it
 * appends them.
 */
#include "data/menu/menutable.h"

#include "xbase/datasession.h"

namespace data {

const TableLayout& menuNodefileLayout() {
  using namespace layout;
  static const TableLayout t = [] {
    // Works on a copy, so the added fields and tags stay out of the general layout.
    TableLayout l = *findLayout("nodefile");
    for (xbase::FieldSpec f : {N("seq", 4), C("padname", 20), C("otext", 60), L("mulinenext"), C("popname", 30),
                               N("barno", 4)})
      l.fields.push_back(f);
    l.tags.push_back(tag("seq", "seq"));
    // Str pads the number on the left to 10 places, so bar 2 sorts before bar 10 although the key
    // is text.
    l.tags.push_back(tag("POPXBAR", "popname + Str( barno, 10 )"));
    l.seed.clear();
    return l;
  }();
  return t;
}

bool createMenuNodefile(const std::filesystem::path& folder, const std::vector<MenuRecord>& records) {
  if (!createTable(folder, menuNodefileLayout())) return false;
  xbase::DataSession s;
  xbase::WorkArea& menu = s.use(folder, "nodefile");
  int seq = 0;
  // The first record gets `seq` 1 because the counter rises before it is used; `popname` and
  // `barno` are not filled here.
  for (const MenuRecord& r : records)
    menu.append({{"seq", xbase::Value::number(++seq)},
                 {"padname", xbase::Value::text(r.padname)},
                 {"otext", xbase::Value::text(r.otext)},
                 {"progname", xbase::Value::text(r.progname)},
                 {"mulinenext", xbase::Value::logical(r.mulinenext)}});
  return true;
}

const std::vector<MenuRecord>& demoMenu() {
  static const std::vector<MenuRecord> m = {
      {"Programs", "\\<Programs", "", false},
      {"", "Plant \\<Divisions, Categories and Groups", "KR619", true},
      {"", "E\\<xit", "EXIT", false},
      {"Help", "\\<Help", "", false},
      {"", "\\<User Guide Options", "KR100S68", false},
  };
  return m;
}

}  // namespace data
