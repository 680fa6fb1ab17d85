// The demo's plant collection: a few hundred plants over the demo genera,
// most of them named cultivars, some filed under the divisions of their
// genus, with the subspecies, trade designations, odd names, collectors'
// numbers, marks and sizes the plant names and lists show.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/demo/parts.h"
#include "data/demo/values.h"
#include "data/layouts/layouts.h"
#include "xbase/datasession.h"
#include "xbase/expr.h"
#include "xbase/strings.h"

namespace data::demo {

namespace {

using xbase::Value;


// Cultivars of one species (or none) of a genus, filed under one division
// (or none); each "name|colour".
struct Section {
  // The key into two tables: gendata, read by Collection, and byGenus in sizes(). A code missing
  // from either makes a map at() throw, so a new genus needs an entry in both.
  double genuscd;
  // An empty string files the cultivars under no species. Any other name must exist in specdata
  // for this genus, or speciesCode throws; upper and lower case do not matter, since the name is
  // upper-cased for the lookup.
  const char* species;
  // An empty string gives divcd 0. Any other text must match a divdesc of the same genus in
  // genstru letter for letter, case included, or divisionCode throws.
  const char* division;
  // Copied unchanged into the group field of each cultivar in the section.
  const char* group;
  // Each entry needs its bar, because fillPlants splits there. Without one, find gives npos, npos
  // + 1 wraps round to 0, and the whole entry would land in both the cultivar and the colour.
  std::vector<const char*> cultivars;
};

// The order of this table matters: fillPlants counts straight through it, and plant numbers, sizes
// and marks follow from the count. An entry put in the middle shifts all of these for the entries
// after it, while one added at the end of the last section changes only the numbers and sizes of
// the plants from addParticular.
const std::vector<Section>& sections() {
  // Built once, on the first call, and kept until the program ends, so callers can hold the
  // reference.
  static const std::vector<Section> s = {
      {1, "", "Blue and violet", "CLIMBER",
       {"Lasurstern|Lavender-blue", "Mrs Cholmondeley|Lavender", "General Sikorski|Mid blue", "Multi Blue|Deep blue",
        "Will Goodwin|Pale blue", "H.F. Young|Wedgwood blue", "Fujimusume|Sky blue", "Kiri Te Kanawa|Deep blue"}},
      {1, "", "Pink and red", "CLIMBER",
       {"Dr Ruppel|Rose pink with a carmine bar", "Bees' Jubilee|Mauve-pink", "Asao|Deep pink, pale centre",
        "Barbara Jackman|Mauve with a magenta bar", "Josephine|Lilac-pink", "Piilu|Pale pink", "Sunset|Red",
        "Warszawska Nike|Velvety red"}},
      {1, "", "Double and semi-double", "CLIMBER",
       {"Arctic Queen|White", "Vyvyan Pennell|Violet-blue", "Multi Blue Double|Blue", "Proteus|Mauve-pink",
        "Kiri Double|Lilac"}},
      {1, "", "Late Large-flowered", "CLIMBER",
       {"Comtesse de Bouchaud|Mauve-pink", "Ernest Markham|Magenta", "Hagley Hybrid|Shell pink", "Perle d'Azur|Azure blue",
        "Ville de Lyon|Carmine red", "Rouge Cardinal|Crimson", "Niobe|Deep ruby red", "Gipsy Queen|Violet-purple",
        "Marie Boisselot|White", "Huldine|Pearly white", "Victoria|Rosy purple", "Twilight|Petunia"}},
      {1, "viticella", "Viticella Group", "CLIMBER",
       {"Alba Luxurians|White tipped green", "Abundance|Soft red", "Kermesina|Crimson",
        "Madame Julia Correvon|Wine red", "Minuet|White edged purple", "Purpurea Plena Elegans|Dusky purple",
        "Royal Velours|Deep velvet purple", "Venosa Violacea|Violet veined white", "Betty Corning|Lilac",
        "Little Nell|White edged mauve", "Blue Belle|Violet-blue", "Mary Rose|Amethyst"}},
      {1, "viticella", "Small-flowered", "CLIMBER", {"Pagoda|Pinkish mauve", "Tango|Red and white", "Kaiu|White"}},
      {1, "montana", "Montana Group", "CLIMBER",
       {"Broughton Star|Dusky pink", "Freda|Cherry pink", "Grandiflora|White", "Marjorie|Creamy pink",
        "Mayleen|Satin pink", "Fragrant Spring|Pale pink", "Pink Perfection|Pink", "Warwickshire Rose|Rose pink",
        "Wilsonii|White", "Superba|White"}},
      {1, "alpina", "", "CLIMBER",
       {"Pamela Jackman|Deep blue", "Constance|Deep pink", "Willy|Pale mauve-pink", "Ruby|Purple-red",
        "Pink Flamingo|Pale pink", "Jacqueline du Pré|Rosy mauve", "Helsingborg|Deep purple-blue"}},
      {1, "armandii", "", "CLIMBER", {"Apple Blossom|Pink fading white", "Snowdrift|White"}},
      {1, "tangutica", "", "CLIMBER", {"Bill MacKenzie|Yellow", "Lambton Park|Butter yellow", "Golden Tiara|Yellow"}},
      {1, "", "", "CLIMBER",
       {"Freckles|Cream speckled red", "Jingle Bells|Creamy white", "Wisley Cream|Cream", "Princess Diana|Tulip pink",
        "Etoile Rose|Cherry pink", "Gravetye Beauty|Ruby red", "Duchess of Albany|Pink", "Guernsey Cream|Cream"}},
      {2, "gallica", "Gallicas", "SHRUB",
       {"Cardinal de Richelieu|Deep purple", "Tuscany Superb|Velvet maroon", "Belle de Crécy|Cerise to violet",
        "Camaieux|Striped crimson and white", "Président de Sèze|Magenta, lilac edge", "Duc de Guiche|Crimson",
        "Assemblage des Beautés|Cerise"}},
      {2, "", "Damasks", "SHRUB",
       {"Madame Hardy|White", "Celsiana|Soft pink", "Kazanlik|Pink", "Quatre Saisons|Clear pink",
        "Léda|White edged crimson", "Omar Khayyam|Pink"}},
      {2, "rugosa", "Rugosas", "SHRUB",
       {"Fru Dagmar Hastrup|Pale pink", "Hansa|Purple-red", "Sarah Van Fleet|Mallow pink", "Blanche Double de Coubert|White",
        "Agnes|Butter yellow", "Scabrosa|Mauve-pink", "Alba|White"}},
      {2, "", "Ramblers", "CLIMBER",
       {"Albertine|Copper pink", "Alberic Barbier|Creamy white", "Bobbie James|White", "Dorothy Perkins|Rose pink",
        "Félicité Perpétue|Blush white", "Kiftsgate|White", "Paul's Himalayan Musk|Blush pink", "Veilchenblau|Violet",
        "Wedding Day|White", "Goldfinch|Yellow fading white", "Francis E. Lester|White flushed pink"}},
      {2, "", "Climbers and Ramblers", "CLIMBER",
       {"New Dawn|Pearl pink", "Madame Alfred Carrière|White", "Gloire de Dijon|Buff apricot", "Mermaid|Primrose yellow",
        "Zéphirine Drouhin|Cerise pink", "Kathleen Harrop|Shell pink", "Compassion|Salmon pink",
        "Climbing Iceberg|White"}},
      {2, "", "Shrub roses", "SHRUB",
       {"Buff Beauty|Apricot", "Cornelia|Coppery pink", "Penelope|Creamy pink", "Nevada|Creamy white",
        "Complicata|Pink, white eye", "Constance Spry|Soft pink", "Golden Wings|Yellow", "Moonlight|Creamy white",
        "Felicia|Silvery pink", "Ballerina|Pink, white eye"}},
      {2, "", "Old garden roses", "SHRUB",
       {"Madame Isaac Pereire|Deep pink", "Souvenir de la Malmaison|Blush", "Reine des Violettes|Violet",
        "Ferdinand Pichard|Striped pink and crimson", "William Lobb|Purple", "Queen of Denmark|Rose pink",
        "Maiden's Blush|Blush", "Blush Noisette|Lilac pink", "Cécile Brünner|Shell pink", "Boule de Neige|White"}},
      {2, "", "", "SHRUB",
       {"Gertrude Jekyll|Rich pink", "Graham Thomas|Yellow", "Golden Celebration|Golden yellow", "Munstead Wood|Crimson",
        "Olivia Rose Austin|Soft pink", "Lady of Shalott|Salmon orange", "Boscobel|Salmon pink", "Desdemona|White",
        "Darcey Bussell|Crimson", "Emily Brontë|Soft pink, apricot centre", "Roald Dahl|Apricot",
        "Claire Austin|Lemon to white", "Strawberry Hill|Pure pink", "Eustacia Vye|Apricot pink",
        "The Generous Gardener|Pale pink", "Iceberg|White", "Princess Anne|Deep pink", "Wollerton Old Hall|Apricot cream"}},
      {3, "tashkentensis", "", "TREE", {"Morning Cloud|White", "Summer Bells|Pink"}},
      {4, "palmatum", "", "TREE",
       {"Sango-kaku|Coral red bark", "Osakazuki|Green, scarlet in autumn", "Katsura|Orange-yellow spring leaves",
        "Butterfly|Variegated cream", "Crimson Queen|Crimson foliage", "Garnet|Garnet red foliage",
        "Inaba-shidare|Purple-red foliage", "Orange Dream|Yellow-orange foliage", "Shaina|Bright red foliage",
        "Trompenburg|Purple foliage", "Beni-maiko|Scarlet spring leaves", "Emerald Lace|Green", "Seiryu|Green",
        "Tamukeyama|Deep red foliage", "Red Emperor|Red foliage", "Atropurpureum|Purple foliage"}},
      {4, "campestre", "", "TREE", {"Carnival|Variegated white", "Elsrijk|Green", "Postelense|Golden spring leaves",
                                    "Queen Elizabeth|Green", "Pulverulentum|Speckled white"}},
      {4, "griseum", "", "TREE", {"Gingerbread|Cinnamon bark"}},
      {5, "leylandii", "Hedging forms", "TREE",
       {"Gold Rider|Golden yellow", "Robinson's Gold|Bronze-gold", "Naylor's Blue|Grey-blue", "Haggerston Grey|Grey-green",
        "Leighton Green|Green", "Silver Dust|Green splashed white", "2001|Rich green"}},
      {6, "macrophylla", "Mophead", "SHRUB",
       {"Madame Emile Mouillère|White", "Générale Vicomtesse de Vibraye|Sky blue", "Hamburg|Deep pink",
        "Nikko Blue|Blue", "Altona|Cherry pink", "Europa|Pink", "Forever Pink|Pink", "Endless Summer|Pink or blue",
        "Bouquet Rose|Rose pink", "Parzifal|Crimson"}},
      {6, "macrophylla", "Lacecap", "SHRUB",
       {"Lanarth White|White", "Mariesii Perfecta|Blue", "Tokyo Delight|White flushed pink", "Zorro|Blue on black stems",
        "Geoffrey Chadbund|Brick red", "Veitchii|White"}},
      {6, "macrophylla", "Blue forms", "SHRUB", {"Blue Deckle|Pale blue", "Taube|Blue", "Libelle|White, blue centre"}},
      {6, "paniculata", "", "SHRUB",
       {"Kyushu|White", "Grandiflora|White", "Unique|White", "Vanille Fraise|White turning strawberry",
        "Pinky Winky|White and pink", "Phantom|White", "Bobo|White", "Little Lime|Lime green", "Tardiva|White",
        "Floribunda|White", "Silver Dollar|White"}},
      {6, "arborescens", "", "SHRUB",
       {"Annabelle|White", "Incrediball|White", "Hayes Starburst|White", "Bella Anna|Magenta pink"}},
      {6, "quercifolia", "", "SHRUB",
       {"Snow Queen|White", "Ruby Slippers|White turning ruby", "Burgundy|White", "Sikes Dwarf|White",
        "Snowflake|White, double"}},
  };
  return s;
}

// A plant's size fields for its genus, varied a little by its number.
data::Row sizes(double genuscd, double plantno) {
  // The base figures of a genus before they are varied, with a unit code for each: hu for height,
  // su for spread, fu for the flower.
  struct Size {
    // A flower of 0 goes with an empty unit, as for genera 4 and 5; both flower sizes then come
    // out as 0.
    double height, spread, flower;
    const char *hu, *su, *fu;
  };
  static const std::map<double, Size> byGenus = {
      {1, {2500, 1000, 120, "DM", "DM", "DC"}}, {2, {1500, 1200, 80, "DM", "DM", "DC"}},
      {3, {6000, 5000, 40, "DM", "DM", "Dm"}},  {4, {4000, 3500, 0, "DM", "DM", ""}},
      {5, {8000, 3000, 0, "DM", "DM", ""}},     {6, {1500, 1500, 150, "DC", "DC", "DC"}}};
  // Throws std::out_of_range for a genus without a row above, which stops the whole fill.
  const Size& s = byGenus.at(genuscd);
  // The remainder runs from 0 to 4, so f steps through 1.0, 1.1, 1.2, 1.3 and 1.4 and starts again
  // with every fifth plant. The cast to int is needed because % does not work on doubles. Plant 7
  // gives 7 % 5 = 2 and so f = 1.2.
  double f = 1 + static_cast<double>(static_cast<int>(plantno) % 5) / 10;
  // The second height is half as much again as the first, both spreads are equal, and the flower
  // size ignores f. Plant 7 of genus 1 gets heights 2500 * 1.2 = 3000 and 4500, spreads of 1200,
  // and flower sizes of 120 and 150.
  return {{"height1", num(s.height * f)},
          {"height2", num(s.height * f * 1.5)},
          {"spread1", num(s.spread * f)},
          {"spread2", num(s.spread * f)},
          {"flowersiz1", num(s.flower)},
          {"flowersiz2", num(s.flower * 1.25)},
          {"heightuom", txt(s.hu)},
          {"spreaduom", txt(s.su)},
          {"flsizeuom", txt(s.fu)}};
}

// Hands out the plant numbers and turns short descriptions into full plants rows. The genera are
// read once, on construction, while species and divisions are looked up afresh for each plant, so
// gendata must be filled before the object is made, and specdata and genstru before add is called
// with a species or division.
class Collection {
 public:
  // Keeps references to the session and its plants area and owns neither, so the session must
  // outlive this object.
  explicit Collection(xbase::DataSession& s) : s_(s), plants_(s.area("plants")) {
    // Numbering goes on from the records already there: an empty table makes the first plant
    // number 1, one with 10 records makes it 11. This avoids clashes only while the existing
    // plants are numbered from 1 without gaps.
    plantno_ = plants_.recCount();
    // Walks all of gendata and leaves it at its end. Names are stored without trailing blanks, and
    // if a genus code occurs twice the later record wins.
    xbase::WorkArea& gen = s.area("gendata");
    for (gen.goTop(); !gen.eof(); gen.skip())
      genera_[gen.get("genuscd").num()] = {std::string(xbase::trimRight(gen.get("genus").str())),
                                           std::string(xbase::trimRight(gen.get("comname").str())),
                                           gen.get("familycd").str()};
  }

  // Appends a plant of the genus with these fields; returns its number.
  double add(double genuscd, const char* species, const char* division, data::Row fields) {
    // Genus, species and division are all resolved before the number is raised, so a failed lookup
    // throws without using up a number or appending a record.
    const Genus& g = genera_.at(genuscd);
    // No species is stored as code 1, whereas no division is stored as 0 on the next line.
    double speciescd = *species ? speciesCode(genuscd, species) : 1;
    double divcd = *division ? divisionCode(genuscd, division) : 0;
    // The number is raised here, ahead of the call to sizes() below, which has to see the new
    // number. The names of genus and family are copied into the plant's own row, beside the genus
    // code.
    data::Row row = {{"plantno", num(++plantno_)}, {"genuscd", num(genuscd)},      {"speciescd", num(speciescd)},
                     {"divcd", num(divcd)},        {"genus", txt(g.name)},         {"species", txt(species)},
                     {"comname", txt(g.comname)},  {"familycd", txt(g.familycd)}};
    // The temporary row lives until the loop ends, so its fields can be moved out instead of
    // copied.
    for (auto& f : sizes(genuscd, plantno_)) row.push_back(std::move(f));
    // The caller's fields go in last. They should not repeat a name set above, because the row is
    // a plain list and would then hold that field twice.
    for (auto& f : fields) row.push_back(std::move(f));
    plants_.append(row);
    return plantno_;
  }

  // A plant without a genus, known by its common name only.
  void addByName(data::Row fields) {
    // Draws on the same counter as add, so both kinds of plant share one run of numbers. No genus,
    // species, division or size fields are put in the row.
    fields.push_back({"plantno", num(++plantno_)});
    plants_.append(fields);
  }

 private:
  // What each plant repeats from its genus record, held here so that add need not move through
  // gendata again.
  struct Genus {
    std::string name, comname, familycd;
  };

  // Finds a species by index. The key joins the genus code, as text, to the upper-cased name, so
  // the same species name under two genera stays apart. The area is left in this order and on the
  // record found.
  double speciesCode(double genuscd, const std::string& name) {
    xbase::WorkArea& sp = s_.area("specdata");
    // Set on each call, since the seek only makes sense in this order and the area is shared
    // through the session.
    sp.setOrder("gcxspecies");
    if (!sp.seek(txt(xbase::xbaseStr(genuscd) + xbase::upper(name))))
      throw std::runtime_error("demo species missing: " + name);
    // Reads the record the seek has just stopped on, so nothing may move the area in between.
    return sp.get("speciescd").num();
  }
  // Finds a division by reading genstru from the top on each call. Genus and description must both
  // match, as two genera may use the same wording, and the first match gives the code. The
  // comparison is case-sensitive and ignores trailing blanks only in the stored text, so a name
  // passed with a blank at its end would not be found.
  double divisionCode(double genuscd, const std::string& desc) {
    xbase::WorkArea& stru = s_.area("genstru");
    stru.setOrder("");
    for (stru.goTop(); !stru.eof(); stru.skip())
      if (stru.get("genuscd").num() == genuscd && xbase::trimRight(stru.get("divdesc").str()) == desc)
        return stru.get("soncd").num();
    // A misspelt division stops the fill with its name in the message, instead of leaving the
    // plant filed under none.
    throw std::runtime_error("demo division missing: " + desc);
  }

  xbase::DataSession& s_;
  xbase::WorkArea& plants_;
  // The last number given out, not the next one: both add methods raise it before use.
  double plantno_ = 0;
  // Keyed by double, so a lookup needs exactly the same value; whole-number codes meet that.
  std::map<double, Genus> genera_;
};

// Plants that show what names can hold beyond genus, species and cultivar.
void addParticular(Collection& c) {
  // Marks are named here only where they are set; a mark left out is simply absent from the row,
  // unlike in fillPlants, which writes each of its marks as true or false.
  const Value on = yes(true);
  // Trade designations: the registered code name, sold under another.
  c.add(2, "", "", {{"sspcode", txt("T")}, {"subspecies", txt("AUSblush")}, {"cultivar", txt("Heritage")},
                    {"colour", txt("Blush pink")}, {"group", txt("SHRUB")}, {"pbr", on}, {"fragrant", on}});
  // This cultivar is also in the plain list of genus 2, so the collection holds it twice under
  // different numbers, once without and once with the code name. Iceberg below is another such
  // pair.
  c.add(2, "", "", {{"sspcode", txt("T")}, {"subspecies", txt("AUSbord")}, {"cultivar", txt("Gertrude Jekyll")},
                    {"colour", txt("Rich pink")}, {"group", txt("SHRUB")}, {"pbr", on}, {"agm", on}});
  c.add(2, "", "", {{"sspcode", txt("T")}, {"subspecies", txt("KORbin")}, {"cultivar", txt("Iceberg")},
                    {"colour", txt("White")}, {"group", txt("SHRUB")}, {"aas", txt("A")}});
  c.add(2, "", "", {{"sspcode", txt("T")}, {"subspecies", txt("HARkuly")}, {"cultivar", txt("Margaret Merril")},
                    {"colour", txt("Blush white")}, {"group", txt("SHRUB")}, {"aas", txt("G")}, {"pbr", on}});
  // Subspecies, varieties and forms.
  c.add(1, "alpina", "", {{"sspcode", txt("S")}, {"subspecies", txt("sibirica")}, {"cultivar", txt("White Moth")},
                          {"colour", txt("White")}, {"group", txt("CLIMBER")}, {"doublefl", on}});
  c.add(1, "montana", "Montana Group", {{"sspcode", txt("V")}, {"subspecies", txt("rubens")},
                                        {"cultivar", txt("Tetrarose")}, {"colour", txt("Lilac-pink")},
                                        {"group", txt("CLIMBER")}, {"agm", on}});
  // A variety with no cultivar, so the name has to end with the subspecies field.
  c.add(1, "montana", "", {{"sspcode", txt("V")}, {"subspecies", txt("wilsonii")}, {"colour", txt("White")},
                           {"group", txt("CLIMBER")}, {"fragrant", on}});
  c.add(4, "palmatum", "", {{"sspcode", txt("F")}, {"subspecies", txt("atropurpureum")},
                            {"colour", txt("Purple foliage")}, {"group", txt("TREE")}});
  // Garnet is also listed in sections() under the bare species; here the same cultivar comes with
  // a variety before it.
  c.add(4, "palmatum", "", {{"sspcode", txt("V")}, {"subspecies", txt("dissectum")}, {"cultivar", txt("Garnet")},
                            {"colour", txt("Red foliage")}, {"group", txt("TREE")}, {"variegated", on}});
  c.add(6, "macrophylla", "Lacecap", {{"sspcode", txt("S")}, {"subspecies", txt("serrata")},
                                      {"cultivar", txt("Bluebird")}, {"colour", txt("Blue")}, {"group", txt("SHRUB")},
                                      {"agm", on}});
  // Has a division and a variety but no cultivar, a mix the plants from sections() never show.
  c.add(2, "gallica", "Gallicas", {{"sspcode", txt("V")}, {"subspecies", txt("officinalis")},
                                   {"colour", txt("Light crimson")}, {"group", txt("SHRUB")}, {"fragrant", on},
                                   {"agm", on}});
  // Groups written in parentheses before a cultivar.
  c.add(1, "", "Late Large-flowered", {{"sspcode", txt("G")}, {"subspecies", txt("Jackmanii Group")},
                                       {"cultivar", txt("Rubra")}, {"colour", txt("Crimson")},
                                       {"group", txt("CLIMBER")}});
  // The group stands alone here, with no cultivar after it, in contrast to the plant before.
  c.add(6, "macrophylla", "Mophead", {{"sspcode", txt("G")}, {"subspecies", txt("Hortensia Group")},
                                      {"colour", txt("Mixed")}, {"group", txt("SHRUB")}});
  // Odd names: a long and a short form.
  c.add(2, "", "", {{"oddname", txt("x odorata 'Mutabilis' (the China rose that changes colour)***Mutabilis")},
                    {"colour", txt("Buff, pink and crimson")}, {"group", txt("SHRUB")}});
  // Has no *** in it, so there is one text only, where the odd name above holds a long form before
  // the asterisks and a short one after.
  c.add(1, "", "", {{"oddname", txt("Evergreen seedling from New Zealand seed")}, {"colour", txt("Greenish white")},
                    {"group", txt("CLIMBER")}});
  // Wild-collected plants with their collectors' numbers.
  c.add(1, "tangutica", "", {{"collector", txt("BSWJ 4125")}, {"colour", txt("Yellow")}, {"group", txt("CLIMBER")}});
  // The collector field is free text: a remark in brackets may follow the number.
  c.add(4, "griseum", "", {{"collector", txt("CDR 2134 (Sichuan, 2600 m)")}, {"colour", txt("Cinnamon bark")},
                           {"group", txt("TREE")}});
  c.add(6, "quercifolia", "", {{"collector", txt("BSWJ 5831")}, {"colour", txt("White")}, {"group", txt("SHRUB")}});
  // Species grown as they come, and fruiting and sexed plants.
  c.add(2, "moschata", "", {{"colour", txt("White")}, {"group", txt("CLIMBER")}, {"fragrant", on}});
  c.add(2, "rugosa", "Rugosas", {{"colour", txt("Magenta")}, {"group", txt("SHRUB")}, {"fruit", on}});
  // The species canina, like moschata above, occurs in no section, so these plants alone need it
  // to be in specdata.
  c.add(2, "canina", "", {{"cultivar", txt("Kiese")}, {"colour", txt("Red")}, {"group", txt("SHRUB")}, {"fruit", on}});
  // As bare as a plant with a species gets: no cultivar, division or mark, just colour and group.
  c.add(4, "campestre", "", {{"colour", txt("Green, yellow in autumn")}, {"group", txt("TREE")}});
  c.add(6, "arborescens", "", {{"colour", txt("Creamy white")}, {"group", txt("SHRUB")}, {"female", on}});
  c.add(6, "paniculata", "", {{"cultivar", txt("Mega Pearl")}, {"colour", txt("White")}, {"group", txt("SHRUB")},
                              {"male", on}, {"pbr", on}});
  c.add(3, "tashkentensis", "", {{"colour", txt("Pale pink")}, {"group", txt("TREE")}});
  // Plants known only by their common names.
  c.addByName({{"comname", txt("Mixed spring bulbs")}, {"colour", txt("Mixed")}});
  c.addByName({{"comname", txt("Wildflower meadow mix")}, {"colour", txt("Mixed")}});
  // Leaves out the colour, so a plant without a genus may lack that too.
  c.addByName({{"comname", txt("Box hedging")}, {"group", txt("SHRUB")}, {"agm", on}});
  // The quotes are part of the common name, so it looks like a cultivar name although the cultivar
  // field is not set.
  c.addByName({{"comname", txt("Lavender 'Hidcote' (unlabelled)")}, {"colour", txt("Deep violet")},
               {"fragrant", on}});
}

}  // namespace

// Needs gendata, specdata and genstru filled beforehand and throws if a genus, species or division
// is missing; plants added up to then stay in the table. A second call would add the whole
// collection again under higher numbers.
void fillPlants(xbase::DataSession& s) {
  Collection c(s);
  // Counts cultivars across all sections and is not reset between them. It equals the plant number
  // only when the plants table was empty at the start.
  int n = 0;
  for (const Section& sec : sections()) {
    for (const char* entry : sec.cultivars) {
      std::string e(entry);
      // For "Lasurstern|Lavender-blue" the bar is at 10, so the name is the first 10 characters
      // and the colour starts at 11.
      size_t bar = e.find('|');
      const bool rose = sec.genuscd == 2;
      ++n;
      // The marks follow from the count and the genus, not from the colour text. Genus 1 takes
      // counts 1 to 78, so genus 2 opens with Cardinal de Richelieu at 79, which gets neither
      // fragrant nor doublefl; Tuscany Superb at 80 divides by 5 and gets doublefl, and Belle de
      // Crécy at 81 divides by 3 and gets fragrant. A count divisible by 15 would get both.
      c.add(sec.genuscd, sec.species, sec.division,
            {{"cultivar", txt(e.substr(0, bar))},
             {"colour", txt(e.substr(bar + 1))},
             {"group", txt(sec.group)},
             {"agm", yes(n % 7 == 0)},
             {"fragrant", yes(rose && n % 3 == 0)},
             {"doublefl", yes(rose && n % 5 == 0)},
             {"cutflower", yes(rose || sec.genuscd == 6)},
             {"dwarf", yes(sec.genuscd == 4 && n % 4 == 0)}});
    }
  }
  // Comes after the sections, so these plants take the highest numbers and do not disturb the
  // count behind the marks.
  addParticular(c);
}

}  // namespace data::demo
