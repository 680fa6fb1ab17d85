// Photos and videos: folders, photo records, file types, the links of photos
// to plants and garden areas, photographers, locations and photo sets.
#include "data/layouts/layouts.h"

namespace data::layout {

void addPhotoLayouts(std::vector<TableLayout>& out) {
  // Hides the date-field builder D() in this function; T() and the other builders remain usable by
  // their short names.
  const FolderKind D = FolderKind::Data;

  out.push_back(table("phototyp", D, {C("phototyp", 4), L("maintyp"), L("videotype")}, {tag("phototyp", "phototyp")}));

  out.push_back(table("paths", D,
                 {N("pathcd", 6), C("picpath", 254), L("pathp"), T("lastdttime"), N("picowner", 6),
                  N("locationno", 6)},
                 {tag("pathcd", "pathcd")}));

  // `strpic` stands after the third field: the photo's own bytes, looked for
  // from the fourth field on.
  out.push_back(table("picheads", D,
                 {N("picno", 8), N("picpathcd", 6), C("picfname", 60), C("picftype", 4), C("photodesc", 100),
                  C("phototitle", 60), C("vidpicname", 254), C("oleflag", 1), N("photosetno", 6), Mbin("strpic")},
                 {tag("picno", "picno")}));

  // A picture number has up to 8 digits and still fits the 10 places of Str, so no key is cut.
  out.push_back(table("picdets", D, {N("picno", 8), N("plantno", 6)},
                 {tag("picnoxpno", "Str( picno, 10 ) + Str( plantno, 10 )")}));

  out.push_back(table("photogrs", D, {N("picowner", 6), C("picownerna", 40)}, {tag("picowner", "picowner")}));

  out.push_back(table("locatns", D, {N("locationno", 6), C("locationna", 40)}, {tag("locationno", "locationno")}));

  // Both tags hold the same links from opposite ends: `gxaxseq` lists an area's photos in order,
  // while `PICXGXAXS` starts with the photo and finds the areas that show it.
  out.push_back(table("gardpics", D, {N("grno", 6), N("gnareacd", 6), N("seq", 3), N("picno", 8)},
                 {tag("gxaxseq", "Str( grno, 10 ) + Str( gnareacd, 10 ) + Str( seq, 10 )"),
                  tag("PICXGXAXS", "Str( picno, 10 ) + Str( grno, 10 ) + Str( gnareacd, 10 ) + Str( seq, 10 )")}));

  // `specimenno` is in neither key, so links of one photo to two specimens of the same plant share
  // a key and must be told apart by reading the records.
  out.push_back(table("plantpic", D, {N("picno", 8), N("plantno", 6), N("specimenno", 6)},
                 {tag("PICNOxPLNO", "Str( picno, 10 ) + Str( plantno, 10 )"), tag("plantno", "plantno")}));

  // Here the `wspicno` key is text, ten characters wide, while the next two tables use the same
  // tag name on the bare number. Picture 42 is therefore sought as "42" with eight spaces before
  // it here, but as the number 42 there.
  out.push_back(table("WPdets", D, {N("wspicno", 8), N("wpno", 6)}, {tag("wspicno", "Str( wspicno, 10 )")}));
  out.push_back(table("wsGApics", D, {N("wspicno", 8), N("grno", 6), N("gnareacd", 6)}, {tag("wspicno", "wspicno")}));
  out.push_back(table("wsPlpics", D, {N("wspicno", 8), N("plantno", 6)}, {tag("wspicno", "wspicno")}));

  out.push_back(table("WPfoldrs", D,
                 {N("projno", 6), C("vserialno", 8), C("drvletter", 1), C("folderpath", 254), C("nodrvpath", 254)},
                 {tag("projno", "projno")}));

  // The set's name is indexed in capitals, so a search value must be put in capitals too.
  out.push_back(table("photoset", D, {N("photosetno", 6), C("photosetid", 30), C("settype", 1)},
                 {tag("photosetID", "Upper( photosetid )"), tag("photosetno", "photosetno")}));

  out.push_back(keyAndDescription("WPheds", D, "wpno", "wpdesc"));
  out.push_back(keyAndDescription("WPagDets", D, "wpagno", "wpagdesc"));
  // The description is widened from the default 60 to 254, the most a character field can hold.
  out.push_back(keyAndDescription("WPurls", D, "wpurlno", "wpurl", 254));
}

}  // namespace data::layout
