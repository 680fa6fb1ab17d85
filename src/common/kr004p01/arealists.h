// The pick lists of one garden area, chosen by its rows in the gardener
// list `gr` and the area list `area` (a row of 0, or beyond the list,
// leaves the list empty): the plants placed there, the plants with their
// specimens and money values, and the area's photos.
#pragma once

namespace session { class Store; }
namespace ui { class Prompter; }
namespace xbase { class DataSession; }

namespace kr004p01 {

// `plts`: the plants placed in the area, sorted by index name, with colour,
// group and "(Has Photos)" marks; `hasdivs` false. Through `plorder`.
void fillplts2(session::Store& vars, xbase::DataSession& data, double grindx, double areaindx);

// `plts`: for each plant placed in the area (once, however often it is
// placed there) a heading row (its full name; `initno` in column 3), then
// its specimens there, those without a batch reference first (column 3:
// the specimen's record number), or "No specimens defined"; two plants of
// the same name, collector and colour each keep their own. The money value
// of each specimen is its cost or, unless `costorsell` is "C", its selling
// price for its quantity, rounded to the cent by its decimal value;
// `npubvar1` is their total and `npubvar2` the number of the area's garden
// entries. `hasdivs` false. Through `plorder`.
void fillpltsSP(session::Store& vars, xbase::DataSession& data, double grindx, double areaindx);

// `pics`: the photos placed in the area (text, file name, sequence, photo
// number, media kind), sorted by their text, which begins with the
// sequence. A photo missing from `picheads` is listed as such and shown in
// a status window for a second.
void fillpics(session::Store& vars, xbase::DataSession& data, ui::Prompter& prompter, double grindx,
              double areaindx);

}  // namespace kr004p01
