// The demo's photographs and videos: photo folders, photographers,
// locations, photo and talk sets, the photos of plants and the photos of
// garden areas in their showing order.
#include <cstdio>
#include <string>
#include <vector>

#include "data/demo/parts.h"
#include "data/demo/values.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace data::demo {

namespace {



std::string numbered(const char* pattern, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, pattern, n);
  return buf;
}

void addFolders(xbase::DataSession& s) {
  s.area("photogrs").append({{"picowner", num(1)}, {"picownerna", txt("Anna Gardener")}});
  s.area("photogrs").append({{"picowner", num(2)}, {"picownerna", txt("Tom Digger")}});
  const char* places[] = {"Rosebank", "Hilltown allotments", "Villa Rossi, Lucca"};
  double no = 0;
  for (const char* p : places) s.area("locatns").append({{"locationno", num(++no)}, {"locationna", txt(p)}});
  s.area("paths").append({{"pathcd", num(1)}, {"picpath", txt("/home/anna/Pictures/Garden/")}, {"pathp", yes(true)},
                          {"picowner", num(1)}, {"locationno", num(1)}});
  s.area("paths").append({{"pathcd", num(2)}, {"picpath", txt("/media/anna/PHOTOS/Garden videos/")},
                          {"picowner", num(1)}, {"locationno", num(1)}});
  struct Set {
    double no;
    const char *id, *type;
  };
  for (const Set& set : {Set{1, "Garden through the year", "P"}, Set{2, "Rose bed 2023", "P"},
                         Set{3, "Clematis for every month", "T"}, Set{4, "Hydrangea colours", "T"}})
    s.area("photoset").append({{"photosetno", num(set.no)}, {"photosetid", txt(set.id)}, {"settype", txt(set.type)}});
}

// A plant photographed, by its number and the words of its title.
struct Subject {
  double plantno;
  std::string title;
};

// Every sixth plant has a photo (and the demo's first plants a few).
std::vector<Subject> subjects(xbase::DataSession& s) {
  std::vector<Subject> r;
  xbase::WorkArea& p = s.area("plants");
  p.setOrder("");
  for (p.goTop(); !p.eof(); p.skip()) {
    double no = p.get("plantno").num();
    if (static_cast<int>(no) % 6 != 2) continue;
    std::string name(xbase::trim(p.get("cultivar").str()));
    if (name.empty())
      name = std::string(xbase::trim(p.get("genus").str())) + " " + std::string(xbase::trim(p.get("species").str()));
    if (xbase::trim(name).empty()) name = xbase::trim(p.get("comname").str());
    r.push_back({no, std::string(xbase::trim(name))});
  }
  return r;
}

void addPhotos(xbase::DataSession& s) {
  const char* moments[] = {"in flower", "first buds", "in autumn", "after pruning", "close up"};
  int picno = 0;
  for (const Subject& sub : subjects(s)) {
    ++picno;
    const bool video = picno % 9 == 0;
    const std::string title = sub.title + " " + moments[picno % 5];
    s.area("picheads").append({{"picno", num(picno)},
                               {"picpathcd", num(video ? 2 : 1)},
                               {"picfname", txt(numbered(video ? "MVI_%04d" : "IMG_%04d", 4000 + picno))},
                               {"picftype", txt(video ? "MP4" : "JPG")},
                               {"phototitle", txt(title)},
                               {"photodesc", txt("Taken in the garden at Rosebank")},
                               {"oleflag", txt(video ? "M" : "P")},
                               {"photosetno", num(picno % 5)}});
    s.area("plantpic").append({{"picno", num(picno)}, {"plantno", num(sub.plantno)}});
    s.area("picdets").append({{"picno", num(picno)}, {"plantno", num(sub.plantno)}});
  }
  // Views of whole areas, shown in their sequence.
  struct View {
    double grno, area;
    int count;
    const char* title;
  };
  for (const View& v : {View{1, 2, 5, "Rose bed"}, View{1, 3, 4, "Clematis arch"}, View{1, 5, 3, "Shrub border"},
                        View{4, 3, 3, "Pergola"}}) {
    for (int seq = 1; seq <= v.count; ++seq) {
      ++picno;
      s.area("picheads").append({{"picno", num(picno)},
                                 {"picpathcd", num(1)},
                                 {"picfname", txt(numbered("IMG_%04d", 4000 + picno))},
                                 {"picftype", txt("JPG")},
                                 {"phototitle", txt(std::string(v.title) + ", view " + std::to_string(seq))},
                                 {"oleflag", txt("P")},
                                 {"photosetno", num(1)}});
      // Shown newest first: the sequence runs against the photo numbers.
      s.area("gardpics").append({{"grno", num(v.grno)}, {"gnareacd", num(v.area)},
                                 {"seq", num(v.count + 1 - seq)}, {"picno", num(picno)}});
    }
  }
}

}  // namespace

void fillPhotos(xbase::DataSession& s) {
  addFolders(s);
  addPhotos(s);
}

}  // namespace data::demo
