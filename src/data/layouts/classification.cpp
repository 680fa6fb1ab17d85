// The classification tables and the plant, family and plant-type tables they
// serve. Field order, names, types and widths of genstru, specdata, gendata
// and plants follow the garden databases already in use; later fields come
// after them.
#include "data/layouts/layouts.h"

namespace data::layout {

namespace {

// Sizes and their units, kept alike on species and plants so that they copy
// across field by field.
void addSizeFields(std::vector<xbase::FieldSpec>& f) {
  for (const char* n : {"height1", "height2", "spread1", "spread2", "flowersiz1", "flowersiz2"}) f.push_back(N(n, 6));
  for (const char* n : {"heightuom", "spreaduom", "flsizeuom"}) f.push_back(C(n, 2));
  for (const char* n : {"heighttxt", "spreadtxt", "flowertxt"}) f.push_back(C(n, 30));
}

}  // namespace

void addClassificationLayouts(std::vector<TableLayout>& out) {
  const FolderKind D = FolderKind::Data;

  out.push_back(table("genstru", D,
                 {N("genuscd", 6), N("dadcd", 6), N("soncd", 6), C("divdesc", 100), N("seq", 3), C("abrdesc", 8)},
                 {tag("gcxdadxde", "Str( genuscd, 10 ) + Str( dadcd, 10 ) + Upper( divdesc )"),
                  tag("gcxdadxseq", "Str( genuscd, 10 ) + Str( dadcd, 10 ) + Str( seq, 10 )"),
                  tag("gcxsonxde", "Str( genuscd, 10 ) + Str( soncd, 10 ) + Upper( divdesc )"),
                  tag("gcxabrde", "Str( genuscd, 10 ) + Upper( abrdesc )")}));

  std::vector<xbase::FieldSpec> species{N("genuscd", 6), N("speciescd", 6), C("species", 30), M("spknowledg"),
                                        C("hybridsp", 2)};
  addSizeFields(species);
  out.push_back(table("specdata", D, species,
                 {tag("gcxsc", "Str( genuscd, 10 ) + Str( speciescd, 10 )"),
                  tag("gcxspecies", "Str( genuscd, 10 ) + Upper( species )")}));

  out.push_back(table("gendata", D,
                 {N("genuscd", 6), C("genus", 30), C("hybridG", 2), M("genusrem"), C("comname", 40),
                  C("familycd", 4), M("culture"), M("proponotes"), M("pestdiseas")},
                 {tag("genuscd", "genuscd"), tag("genus", "Upper( genus )")}));

  std::vector<xbase::FieldSpec> plants{N("plantno", 6),    N("genuscd", 6),  N("speciescd", 6), N("divcd", 6),
                                       C("genus", 30),     C("species", 30), C("cultivar", 40), C("subspecies", 30),
                                       C("sspcode", 1),    C("comname", 40), C("colour", 50),   C("group", 10),
                                       C("oddname", 80),   C("collector", 30), C("familycd", 4), L("agm"),
                                       C("aas", 1),        L("pbr"),         L("doublefl"),     L("fruit"),
                                       L("female"),        L("male"),        L("variegated"),   L("fragrant"),
                                       L("cutflower"),     L("dwarf")};
  addSizeFields(plants);
  out.push_back(table("plants", D, plants,
                 {tag("plantno", "plantno"), tag("name", "Upper( genus + species + subspecies + cultivar )"),
                  tag("gcxsc", "Str( genuscd, 10 ) + Str( speciescd, 10 )"),
                  tag("gcxcult", "Str( genuscd, 10 ) + Upper( cultivar )")}));

  out.push_back(table("families", D, {C("familycd", 4), C("family", 40), N("famno", 3), C("ucode", 1)},
                 {tag("family", "Upper( family )"), tag("famno", "famno"), tag("familycd", "familycd")}));

  out.push_back(table("ssptypes", D, {C("sspcode", 1), C("ssptype", 20), L("partofname"), L("addadot")},
                 {tag("sspcode", "sspcode")}));

  out.push_back(table("plantgrp", D, {C("group", 10), C("groupname", 30)},
                 {tag("groupname", "Upper( groupname )"), tag("group", "group")}));

  out.push_back(keyAndDescription("synonyms", D, "synonymno", "synonym"));
}

}  // namespace data::layout
