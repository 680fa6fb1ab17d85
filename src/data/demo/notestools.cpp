// The demo's material for the notes editor: a shelf of reference sources,
// a surf board with something on it, and division notes that cite sources
// and carry web addresses, so that every tool of the editor has work.
#include "data/classification/classification.h"
#include "data/demo/demo.h"
#include "data/demo/parts.h"
#include "xbase/datasession.h"

namespace data::demo {

namespace {

using xbase::Value;

// Appends the sources without looking for existing numbers, so a second run on the same tables
// would list each of them twice.
void fillSources(xbase::DataSession& s) {
  struct Source {
    // Written to `bookmagno` as given, not derived from the position in the list: the numbers skip
    // 10 and jump from 37 to 10001.
    double no;
    const char* author;
    const char* title;
    const char* kind;
  };
  // Numbers 1 to 4 and 10 are the garden's own older sources.
  const Source sources[] = {
      {5, "Evison, R.", "Making the most of clematis", "B"},
      {6, "Royal Horticultural Society", "The Garden", "M"},
      {7, "Toomey, M. & Leeds, E.", "An illustrated encyclopedia of clematis", "B"},
      {8, "Beales, P.", "Classic roses", "B"},
      {9, "Austin, D.", "The English roses", "B"},
      {11, "Dirr, M.", "Hydrangeas for American gardens", "B"},
      {12, "van Gelderen, C.", "Maples for gardens", "B"},
      {13, "Vertrees, J.", "Japanese maples", "B"},
      {14, "Gardeners' World", "Gardeners' World Magazine", "M"},
      {15, "Hillier Nurseries", "The Hillier manual of trees and shrubs", "B"},
      {16, "Phillips, R. & Rix, M.", "Roses", "B"},
      {17, "Grey-Wilson, C.", "Clematis: the genus", "B"},
      {18, "Lord, T.", "RHS Plant Finder", "O"},
      {19, "Thomas, G. S.", "The Graham Stuart Thomas rose book", "B"},
      {20, "Lancaster, R.", "What plant where", "B"},
      {21, "Brickell, C.", "RHS A-Z encyclopedia of garden plants", "B"},
      {22, "Clematis Society", "Clematis International", "M"},
      {23, "Rose Society", "The Rose", "M"},
      {24, "Mallet, C.", "Hydrangeas: species and cultivars", "B"},
      {25, "Harris, J.", "Conifers for small gardens", "B"},
      {26, "Bean, W. J.", "Trees and shrubs hardy in the British Isles", "B"},
      {27, "garden club newsletter", "Autumn issue", "O"},
      {28, "Chittenden, F.", "Dictionary of gardening", "B"},
      {29, "Kelly, J.", "The Hillier gardener's guide to trees and shrubs", "B"},
      {30, "Pavord, A.", "The naming of names", "B"},
      {31, "Hessayon, D. G.", "The rose expert", "B"},
      {32, "Hessayon, D. G.", "The tree and shrub expert", "B"},
      {33, "Horticulture Week", "Horticulture Week", "M"},
      {34, "Stearn, W. T.", "Botanical Latin", "B"},
      {35, "Coombes, A.", "The A to Z of plant names", "B"},
      {36, "Fretwell, B.", "Clematis as companion plants", "B"},
      {37, "Gibson, M.", "Growing roses", "B"},
      {10001, "Archive", "Cuttings kept before the numbering began", "O"},
  };
  xbase::WorkArea& a = s.area("artsourc");
  for (const Source& src : sources)
    a.append({{"bookmagno", Value::number(src.no)},
              {"author", Value::text(src.author)},
              {"title", Value::text(src.title)},
              {"bookormag", Value::text(src.kind)}});
}

// Lines added to the notes of a few divisions, by genus and description.
void addToDivisionNotes(xbase::DataSession& s) {
  // A division is named by genus code and description rather than by node code, so this list
  // needn't know which code the node was given.
  struct Addition {
    double genuscd;
    const char* divdesc;
    const char* text;
  };
  // The bracketed numbers are source numbers padded to three digits: [005] and [017] cite 5 and 17
  // from fillSources, and [024] cites 24, the hydrangea book. Nothing checks them, so renumbering
  // a source means changing these texts too.
  const Addition additions[] = {
      {1, "Early Large-flowered",
       "Pruning groups explained in [005] and [017].\r\nNursery list: http://www.example.org/clematis/nursery "
       "and the society's pages http://www.example.org/clematis/society"},
      {2, "Shrub roses", "Hardy and disease resistant [008].\r\nSee http://www.example.org/roses/shrub for pictures."},
      {6, "Mophead", "Colour depends on the soil [024].\r\nhttp://www.example.org/hydrangea/soil-colour"},
  };
  xbase::WorkArea& stru = s.area("genstru");
  // The same work area that findCompanion positions, so after a successful look-up `sp` reads and
  // writes the companion row of the division just found.
  xbase::WorkArea& sp = s.area("specdata");
  for (const Addition& add : additions) {
    // The scan starts from the top for each addition, since the previous one left `genstru` on its
    // own match. When no row matches, the loop runs to the end and that addition is dropped
    // without an error.
    for (stru.goTop(); !stru.eof(); stru.skip()) {
      if (stru.get("genuscd").num() != add.genuscd) continue;
      // Trailing blanks are cut before comparing, as a character field comes padded to its width:
      // "Mophead   " becomes "Mophead" and matches. Case and leading blanks still count, so the
      // descriptions in the list must be spelt exactly as stored.
      std::string desc = stru.get("divdesc").str();
      while (!desc.empty() && desc.back() == ' ') desc.pop_back();
      if (desc != add.divdesc) continue;
      // The notes are in the companion row, not in the node's own. Without a live companion there
      // is nowhere to put the text, so this addition is given up and the next one is tried.
      if (!findCompanion(s, add.genuscd, stru.get("soncd").num())) break;
      std::string notes = sp.get("spknowledg").str();
      // Existing notes are kept and the new text starts on a line of its own; empty notes take the
      // text alone, so they don't begin with a blank line. Running this twice would add the text
      // twice.
      sp.replace("spknowledg", Value::text(notes.empty() ? add.text : notes + "\r\n" + add.text));
      // Only the first matching row gets the text, even if the genus has the same description
      // under another parent.
      break;
    }
  }
}

// The second-language captions of the notes editor, the reference source
// list and the web viewers (their titles are set when they open).
void fillCaptions(xbase::DataSession& s) {
  // One control's caption in both languages. An entry whose `control` repeats its `form` stands
  // for the form's own title.
  struct Caption {
    const char* form;
    const char* control;
    const char* main;
    const char* second;
  };
  // Controls with the same name on several forms, such as TUT or Escape, need an entry for each
  // form, because a row is told apart by its form and control together.
  const Caption captions[] = {
      {"KR100S09", "KR100S09", "KR100S09 - Notes", "KR100S09 - Notizen"},
      {"KR100S09", "lblColour", "Colour", "Farbe"},
      {"KR100S09", "chkLinks", "Links Enabled", "Verweise aktiv"},
      {"KR100S09", "lblFontSize", "Font Size Options", "Schriftgröße"},
      {"KR100S09", "lblSource", "Source", "Quelle"},
      {"KR100S09", "ShowSource", "Show", "Zeigen"},
      {"KR100S09", "GetSource", "Get", "Holen"},
      {"KR100S09", "GetLast", "Last", "Letzte"},
      {"KR100S09", "GetWebAddr", "Web Address", "Webadresse"},
      {"KR100S09", "PASTEADDR", "Paste", "Einfügen"},
      {"KR100S09", "hyperbutWP", "Go to Web Page", "Zur Webseite"},
      {"KR100S09", "ViewDOCS", "VIEW", "ANSEHEN"},
      {"KR100S09", "GetHTML", "GET", "DATEI"},
      {"KR100S09", "cmdFINDfwd", ">Find ", ">Suchen "},
      {"KR100S09", "cmdFINDbak", "Find<", "Suchen<"},
      {"KR100S09", "cmdPasteFind", "Paste", "Einfügen"},
      {"KR100S09", "cmdGoogle", "Google", "Google"},
      {"KR100S09", "cmdSurfBord", "Surf Board", "Notizblock"},
      {"KR100S09", "PrintInfo", "Print", "Drucken"},
      {"KR100S09", "CHANGE", "Save Changes", "Änderungen speichern"},
      {"KR100S09", "TUT", "Tutorial", "Anleitung"},
      {"KR100S09", "cmdClose", "Close", "Schließen"},

      {"KR100S17", "KR100S17", "KR100S17 - Reference Sources", "KR100S17 - Quellenverzeichnis"},
      {"KR100S17", "Label1", "Double click on a line to select", "Zum Auswählen auf eine Zeile doppelklicken"},
      {"KR100S17", "BOOKordr", "Ref", "Nr."},
      {"KR100S17", "AUTHORordr", "Author", "Autor"},
      {"KR100S17", "TITLEordr", "Title", "Titel"},
      {"KR100S17", "TUT", "Tutorial", "Anleitung"},
      {"KR100S17", "Escape", "Quit", "Beenden"},

      {"KR100S34", "BAKbutton", "Back", "Zurück"},
      {"KR100S34", "startagain", "Start Again", "Neu beginnen"},
      {"KR100S34", "TUT", "Tutorial", "Anleitung"},
      {"KR100S34", "Escape", "Done", "Fertig"},
      {"KR100S35", "BAKbutton", "Back", "Zurück"},
      {"KR100S35", "startagain", "Start Again", "Neu beginnen"},
      {"KR100S35", "TUT", "Tutorial", "Anleitung"},
      {"KR100S35", "Escape", "Done", "Fertig"},
  };
  xbase::WorkArea& cap = s.area("captions");
  for (const Caption& c : captions) {
    // Decides the parent name: KR100S09 with control KR100S09 is a title and gets an empty
    // `dadname`, while KR100S09 with lblColour gets `dadname` KR100S09. `formcd` holds the form in
    // both cases.
    bool title = std::string(c.form) == c.control;
    // Both languages go into a single row, with `altlangno` saying which language `ocaption` is
    // in. It must stay the number of the language the second texts are written in, here 2 for
    // German.
    cap.append({{"formcd", Value::text(c.form)},
                {"dadname", Value::text(title ? "" : c.form)},
                {"labelname", Value::text(c.control)},
                {"ecaption", Value::text(c.main)},
                {"ocaption", Value::text(c.second)},
                {"altlangno", Value::number(kDemoLanguageNo)}});
  }
}

}  // namespace

// Needs the genera's divisions and their companion rows in place already, so makeDemo calls it
// after fillClassification; run earlier, addToDivisionNotes would find no rows and silently add
// nothing. The session must have the tables of both folders open, as the steps write to garden
// tables and to the program folder's surf board.
void fillNotesTools(xbase::DataSession& s) {
  fillSources(s);
  addToDivisionNotes(s);
  fillCaptions(s);
  // The whole board is one row, its lines parted by CR LF inside the text. It holds a web address
  // as well as plain words, giving the editor both kinds to work on.
  s.area("surfbord").append(
      {{"surfdata", Value::text("Things to look up:\r\nhttp://www.example.org/clematis/wilt\r\n"
                                "Rosa 'Gertrude Jekyll' - scent, repeat flowering")}});
}

}  // namespace data::demo
