// The demo's garden: configuration, gardeners and their areas, where plants
// grow, reference sources, plant types, subspecies types and photo types.
#include "data/demo/parts.h"
#include "xbase/datasession.h"

namespace data::demo {

namespace {

using xbase::Value;

Value txt(const std::string& s) { return Value::text(s); }
Value num(double n) { return Value::number(n); }
Value yes(bool b) { return Value::logical(b); }

// Writes the one configuration row. The blank in front of the opening bracket in `tradebit1` is
// part of the value.
void fillConfiguration(xbase::DataSession& s) {
  s.area("grconfig").append({{"main", yes(true)},
                             {"opmode", txt("STANDARD")},
                             {"gardenname", txt("Demonstration garden")},
                             {"logpots", yes(false)},
                             {"picdupwarn", yes(true)},
                             {"tradebit1", txt(" (")},
                             {"tradebit2", txt(")")},
                             {"showdiv", yes(true)},
                             {"showpbr", yes(true)},
                             {"showsymbol", yes(true)},
                             {"showagm", yes(true)}});
}

// Fills three tables joined by number: gardeners, their areas, and the plants standing in those
// areas. `gardens` refers to the other two by `grno` and `gnareacd`, so a number changed in one
// list has to be changed in the others.
void fillGardeners(xbase::DataSession& s) {
  struct Gardener {
    double grno;
    const char* first;
    const char* surname;
    const char* addr3;
    const char* addr4;
    const char* profile;
    bool main;
  };
  const Gardener gardeners[] = {
      {1, "Anna", "Gardener", "Rosebank", "Hilltown", "G", true},
      {2, "Tom", "Digger", "", "", "B", false},
      {3, "Greenfields", "Nursery", "Mill Lane", "", "P", false},
  };
  for (const Gardener& g : gardeners)
    s.area("gardener").append({{"grno", num(g.grno)},
                               {"firstname", txt(g.first)},
                               {"surname", txt(g.surname)},
                               {"addr3", txt(g.addr3)},
                               {"addr4", txt(g.addr4)},
                               {"profilecd", txt(g.profile)},
                               {"maingr", yes(g.main)}});

  // `code` is unique only within a gardener: "Front garden" of gardener 1 and "Allotment" of
  // gardener 2 both have code 1. An area is therefore identified by `grno` and `code` together.
  struct Area {
    double grno, code, seq;
    const char* desc;
    bool sectioner;
  };
  const Area areas[] = {
      {1, 1, 1, "Front garden", true}, {1, 2, 2, "Rose bed", false},     {1, 3, 3, "Clematis arch", false},
      {1, 4, 4, "Back garden", true},  {1, 5, 5, "Shrub border", false}, {2, 1, 1, "Allotment", false},
  };
  for (const Area& a : areas)
    s.area("gnareas").append({{"grno", num(a.grno)},
                              {"gnareacd", num(a.code)},
                              {"areadesc", txt(a.desc)},
                              {"seq", num(a.seq)},
                              {"sectioner", yes(a.sectioner)}});

  // Plant numbers are those of the demo's plant list.
  const double placed[][4] = {{1, 2, 9, 1}, {1, 2, 10, 1}, {1, 2, 11, 3}, {1, 3, 2, 1}, {1, 3, 3, 1},
                              {1, 3, 6, 1}, {1, 5, 18, 2}, {1, 5, 20, 1}, {2, 1, 17, 12}};
  // The four columns are gardener, area, plant number and quantity. {2, 1, 17, 12} puts twelve of
  // plant 17, "Castlewellan", in gardener 2's "Allotment".
  for (const auto& p : placed)
    s.area("gardens").append(
        {{"grno", num(p[0])}, {"gnareacd", num(p[1])}, {"plantno", num(p[2])}, {"qty", num(p[3])}});
}

// Writes sources, then articles that name their source in `bookmagno`, then links that name an
// article in `artno`. The numbers are typed in by hand on both sides, so they have to be kept in
// step.
void fillReferences(xbase::DataSession& s) {
  struct Source {
    double no;
    const char* author;
    const char* title;
    const char* kind;
    const char* abr;
  };
  const Source sources[] = {
      {1, "Marsh, E.", "Clematis through the seasons", "B", "MARSH"},
      {2, "Garden Society", "The Gardener's Monthly", "M", "GMONTH"},
      {3, "Fairweather, J. & Rowe, P.", "Old roses and their history", "B", "FAIRRO"},
      {4, "hedgerow club", "Members' newsletter", "O", "HEDGEC"},
      {10, "Lindqvist, K.", "Hydrangeas in small gardens", "B", "LINDQ"},
  };
  // The source number is taken from the list and is not the row's position: the fifth row has
  // number 10.
  for (const Source& src : sources)
    s.area("artsourc").append({{"bookmagno", num(src.no)},
                               {"author", txt(src.author)},
                               {"title", txt(src.title)},
                               {"bookormag", txt(src.kind)},
                               {"abrcode", txt(src.abr)}});
  s.area("articles").append({{"artno", num(1)},
                             {"artde", txt("Pruning the early large-flowered clematis")},
                             {"pageno", num(42)},
                             {"bookmagno", num(1)}});
  // This article's source is number 2, of kind "M", and it carries an issue year and month. The
  // article above comes from source 1, of kind "B", and leaves both out.
  s.area("articles").append({{"artno", num(2)},
                             {"artde", txt("Viticellas against wilt")},
                             {"pageno", num(7)},
                             {"issueyy", num(2019)},
                             {"issuemm", num(6)},
                             {"bookmagno", num(2)}});
  // Links the article to a single plant: number 2 is "Nelly Moser" in the plant list, and the
  // genus given here must be that plant's.
  s.area("artap1").append({{"plantno", num(2)}, {"genus", txt("Clematis")}, {"artno", num(1)}});
  // Plant number 0 belongs to no plant, as numbering starts at 1, so this link rests on the genus
  // name alone.
  s.area("artap1").append({{"plantno", num(0)}, {"genus", txt("Clematis")}, {"artno", num(2)}});
}

void fillCodes(xbase::DataSession& s) {
  // These codes are the values the plant list uses in its `group` column. A plant given a new
  // group there needs a row here as well.
  const char* groups[][2] = {{"CLIMBER", "Climbers"}, {"SHRUB", "Shrubs"}, {"TREE", "Trees"}};
  for (const auto& g : groups) s.area("plantgrp").append({{"group", txt(g[0])}, {"groupname", txt(g[1])}});

  // The code letter, the word that goes with it and two flags. In these rows both flags are set
  // for "subsp", "var" and "f", and both are clear for the other two.
  struct Ssp {
    const char* code;
    const char* word;
    bool partOfName, dot;
  };
  const Ssp types[] = {{"S", "subsp", true, true},
                       {"V", "var", true, true},
                       {"F", "f", true, true},
                       {"T", "Trade designation", false, false},
                       {"G", "Group", false, false}};
  for (const Ssp& t : types)
    s.area("ssptypes").append({{"sspcode", txt(t.code)},
                               {"ssptype", txt(t.word)},
                               {"partofname", yes(t.partOfName)},
                               {"addadot", yes(t.dot)}});

  // The second letter is not stored; it only decides `videotype`, which is true for "V". `maintyp`
  // is true for JPG alone, so one photo type is marked as the main one. The comparison goes
  // through std::string because `==` on two character pointers would compare addresses.
  const char* photoTypes[][2] = {{"JPG", "P"}, {"PNG", "P"}, {"MP4", "V"}};
  for (const auto& t : photoTypes)
    s.area("phototyp").append({{"phototyp", txt(t[0])},
                               {"maintyp", yes(std::string(t[0]) == "JPG")},
                               {"videotype", yes(*t[1] == 'V')}});
}

}  // namespace

// The four steps write to different tables and read nothing back, so their order is free. The
// plant numbers they store are those given out by `fillClassification`.
void fillGarden(xbase::DataSession& s) {
  fillConfiguration(s);
  fillGardeners(s);
  fillReferences(s);
  fillCodes(s);
}

}  // namespace data::demo
