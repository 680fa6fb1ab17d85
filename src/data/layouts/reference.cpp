// Reference sources (books, magazines), the articles in them and the links of
// articles to plants and genera.
#include "data/layouts/layouts.h"

namespace data::layout {

void addReferenceLayouts(std::vector<TableLayout>& out) {
  const FolderKind D = FolderKind::Data;

  out.push_back(table("artsourc", D,
                 {N("bookmagno", 5), C("author", 40), C("title", 60), C("bookormag", 1), C("abrcode", 6),
                  M("remarks")},
                 {tag("bookmagno", "bookmagno")}));

  out.push_back(table("articles", D,
                 {N("artno", 6), C("artde", 80), N("pageno", 4), N("issueyy", 4), N("issuemm", 2), N("bookmagno", 5)},
                 {tag("artno", "artno")}));

  // Looked up by the genus as a plant stores it, so the key keeps its case.
  out.push_back(table("artap1", D, {N("plantno", 6), C("genus", 30), N("artno", 6)},
                 {tag("plantno", "plantno"), tag("genus", "genus")}));

  out.push_back(keyAndDescription("artpindx", D, "artpno", "artpdesc"));
  out.push_back(keyAndDescription("artap2", D, "artap2no", "artap2desc"));
  out.push_back(keyAndDescription("artcats", D, "artcatno", "artcatdesc"));
  out.push_back(keyAndDescription("artTOPS", D, "arttopno", "arttopdesc"));
  out.push_back(keyAndDescription("catalogs", D, "catalogno", "catalogde"));
}

}  // namespace data::layout
