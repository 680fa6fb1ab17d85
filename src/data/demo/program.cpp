// The demo's program folder.
#include <cstdint>
#include <string>
#include <vector>

#include "data/demo/demo.h"
#include "data/demo/messages.h"
#include "data/demo/parts.h"
#include "xbase/datasession.h"

namespace data::demo {

namespace {

using xbase::Value;

// Shorthand for the row literals below; together with num it wraps each plain string or number in
// the Value that append and replace take.
Value txt(const std::string& s) { return Value::text(s); }
Value num(double n) { return Value::number(n); }

// A 24-bit uncompressed BMP, which every image reader knows; `colour`
// gives 0xRRGGBB for a pixel (x from the left, y from the top).
template <class Colour>
std::string bitmap(int w, int h, Colour colour) {
  // Each BMP row has to fill a multiple of four bytes, so three bytes per pixel are rounded up: a
  // width of 30 gives 90, plus 3 is 93, and clearing the two low bits leaves 92.
  int rowBytes = (w * 3 + 3) & ~3;
  // Counts the padding too: 92 bytes times 20 rows is 1840 for the flags below.
  uint32_t imageSize = static_cast<uint32_t>(rowBytes * h);
  std::string b;
  // BMP numbers are stored low byte first. Shifting the bytes out by hand gives that order
  // whatever the byte order of the machine.
  auto u16 = [&](uint32_t v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  // The low half goes first, so the four bytes also run from lowest to highest.
  auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  b += "BM";
  // Total file size: a 14-byte file header and a 40-byte info header make the 54, so a 30 by 20
  // picture comes to 54 + 1840 = 1894 bytes.
  u32(54 + imageSize);
  u32(0);
  // Offset of the first pixel. It equals the size of the two headers because a 24-bit image
  // carries no palette between them and the pixels; adding any header field would move it.
  u32(54);
  // The info header starts here with its own length.
  u32(40);
  u32(static_cast<uint32_t>(w));
  // A positive height tells readers that the rows run from the bottom up, which the pixel loop has
  // to match; otherwise the picture would appear upside down.
  u32(static_cast<uint32_t>(h));
  // The number of planes, which the format fixes at 1; the bits per pixel follow.
  u16(1);
  u16(24);
  // Zero means no compression, so the size after it is the plain row bytes times the height.
  u32(0);
  u32(imageSize);
  // Resolution across and down in pixels per metre, about 72 dots per inch.
  u32(2835);
  u32(2835);
  // No palette colours used and none marked important, as fits an image without a palette.
  u32(0);
  u32(0);
  for (int y = h - 1; y >= 0; --y) {  // rows are stored bottom first
    for (int x = 0; x < w; ++x) {
      uint32_t c = colour(x, y);
      // Pixels are stored blue, green, red, so the low byte of 0xRRGGBB goes first: 0xC8102E
      // becomes 2E 10 C8.
      b.push_back(static_cast<char>(c & 0xFF));
      b.push_back(static_cast<char>((c >> 8) & 0xFF));
      b.push_back(static_cast<char>((c >> 16) & 0xFF));
    }
    // Fills the row up to rowBytes, two zero bytes at a width of 30. When the width is a multiple
    // of four nothing is added.
    b.append(static_cast<size_t>(rowBytes - w * 3), '\0');
  }
  return b;
}

void fillFlags(xbase::DataSession& s) {
  xbase::WorkArea& flags = s.area("flags");
  // The limits inside the two drawing functions are written for this size, so changing it means
  // changing them as well.
  const int w = 30, h = 20;
  // Main language: a red cross on white.
  std::string english = bitmap(w, h, [](int x, int y) -> uint32_t {
    // The upright covers columns 13 to 16 with 13 white columns on either side, and the bar covers
    // rows 8 to 11 with 8 white rows above and below, so the cross is centred in 30 by 20.
    return (x >= 13 && x < 17) || (y >= 8 && y < 12) ? 0xC8102E : 0xFFFFFF;
  });
  // Second language: black, red and gold bands.
  std::string german = bitmap(w, h, [](int, int y) -> uint32_t {
    // Twenty rows do not divide by three: the bands take rows 0 to 6, 7 to 13 and 14 to 19, the
    // last being one row shorter.
    return y < 7 ? 0x000000 : (y < 14 ? 0xDD0000 : 0xFFCE00);
  });
  flags.append({{"flagno", num(1)}, {"flagdesc", txt("English")}, {"flagstrpic", Value::binary(english)}});
  flags.append({{"flagno", num(2)}, {"flagdesc", txt("Deutsch")}, {"flagstrpic", Value::binary(german)}});
}

// KR619 may already have a row in proglog, so it is looked up first and only added when absent.
// The KR001 row is appended without a look-up.
void fillRegister(xbase::DataSession& s) {
  xbase::WorkArea& log = s.area("proglog");
  log.setOrder("progname");
  // The order on progname has to be set before the seek, which searches by it. The field is then
  // compared again, so landing on a row with a different name counts as not found. An existing row
  // gets only its tab and sequence changed; its versions and description stay as they are.
  if (log.seek(txt("KR619")) && log.get("progname").str() == "KR619")
    log.replace({{"menutab", txt("Plants")}, {"tabseq", num(2)}});
  else
    log.append({{"progname", txt("KR619")},
                {"fversion", num(6)},
                {"okversion", num(6)},
                {"menutab", txt("Plants")},
                {"tabseq", num(2)},
                {"progdesc", txt("Plant Divisions, Categories and Groups")}});
  // Sequence 1 under the same Plants tab, beside the 2 given to KR619.
  log.append({{"progname", txt("KR001")},
              {"fversion", num(6)},
              {"okversion", num(6)},
              {"menutab", txt("Plants")},
              {"tabseq", num(1)},
              {"progdesc", txt("Plant records")}});
}

void fillColours(xbase::DataSession& s) {
  // The row is built up in a vector because its field names are put together in the loop; all
  // twelve colour parts end up in the single row of scheme 1.
  std::vector<std::pair<std::string, Value>> row{{"schemeno", num(1)}};
  // One colour per line, as red, green and blue.
  const int rgb[4][3] = {{236, 242, 230}, {255, 255, 250}, {210, 225, 200}, {242, 246, 238}};
  for (int i = 0; i < 4; ++i) {
    // Field names count from 1 while the array counts from 0: the first colour goes to r1, g1 and
    // b1 as 236, 242 and 230.
    std::string n = std::to_string(i + 1);
    row.emplace_back("r" + n, num(rgb[i][0]));
    row.emplace_back("g" + n, num(rgb[i][1]));
    row.emplace_back("b" + n, num(rgb[i][2]));
  }
  s.area("mycolors").append(row);
}

void fillMessages(xbase::DataSession& s) {
  xbase::WorkArea& msg = s.area("messages");
  // Each help text becomes one row holding both languages, not one row per language.
  for (const HelpText& h : helpTexts())
    msg.append({{"callcode", txt(h.callcode)},
                {"altlangno", num(kDemoLanguageNo)},
                {"mesage", txt(h.main)},
                {"omesage", txt(h.second)}});
  // Gives the second language its name under the same number that the message, tutorial and
  // caption rows carry; they all take it from kDemoLanguageNo, so they change together.
  s.area("language").append({{"altlangno", num(kDemoLanguageNo)},
                             {"olangname", txt("Deutsch")},
                             {"pendingmsg", txt("Übersetzung folgt")}});
  s.area("UGlinks").append({{"callcode", txt("UG100S6801")},
                            {"ugremurl", txt("about-user-guides.html")},
                            {"uglocurl", txt("about-user-guides.html")}});
}

void fillTutorial(xbase::DataSession& s) {
  struct Step {
    const char* form;
    const char* main;
    const char* second;
    bool clickdone;
  };
  // The texts name buttons by their captions, such as Add Sub Division and Untergliederung
  // hinzufügen, so a caption changed in fillCaptions has to be changed here too.
  const Step steps[] = {
      {"KR619S01", "Double click on Clematis in the list to see its divisions.",
       "Doppelklicken Sie in der Liste auf Clematis, um ihre Gliederungen zu sehen.", true},
      {"KR619S02", "Click once on \"Early Large-flowered\", then press Add Sub Division.",
       "Klicken Sie einmal auf \"Early Large-flowered\" und drücken Sie dann Untergliederung hinzufügen.", true},
      {"KR619S03", "Type a description, tab on to see the defaults, then press Add.",
       "Geben Sie eine Beschreibung ein, gehen Sie mit Tab weiter, um die Vorgaben zu sehen, und drücken Sie Hinzufügen.",
       false},
  };
  xbase::WorkArea& tut = s.area("tutorial");
  // Step numbers come from the position in the array, raised before use so that they run 1, 2, 3.
  // Inserting a step renumbers those after it.
  int no = 0;
  for (const Step& st : steps)
    tut.append({{"tutorno", num(1)},
                {"stepno", num(++no)},
                {"formcd", txt(st.form)},
                {"tutortext", txt(st.main)},
                {"otutortext", txt(st.second)},
                {"clickdone", Value::logical(st.clickdone)},
                {"leftposn", num(40)},
                {"topposn", num(40)},
                {"altlangno", num(kDemoLanguageNo)}});
}

// The second-language captions of the four screens, as the captions
// table keys them: the screen itself (no parent path), then its controls
// (the screen's name as parent path).
void fillCaptions(xbase::DataSession& s) {
  struct Caption {
    const char* form;
    const char* control;  // the screen's own name for its title
    const char* main;
    const char* second;
  };
  // Control names repeat from screen to screen with other texts: Label1 heads the genus list on
  // KR619S01 but is the double-click hint on KR619S02. A row is therefore identified by screen and
  // control together.
  const Caption captions[] = {
      {"KR619S01", "KR619S01", "KR619S01 - Plant Divisions, Categories and Groups",
       "KR619S01 - Pflanzengliederungen, Kategorien und Gruppen"},
      {"KR619S01", "Label1", "Genera with Divisions or sub Groups", "Gattungen mit Gliederungen oder Untergruppen"},
      {"KR619S01", "Label2", "Double click on a line to edit", "Zum Bearbeiten auf eine Zeile doppelklicken"},
      {"KR619S01", "Label3", "To ADD a Genus to above list", "Eine Gattung der Liste oben HINZUFÜGEN"},
      {"KR619S01", "GoNear", "Go Near", "Suchen"},
      {"KR619S01", "TUT", "Tutorial", "Anleitung"},
      {"KR619S01", "QUIT", "Close", "Schließen"},

      {"KR619S02", "KR619S02", "KR619S02 - Working with Divisions of a Genus",
       "KR619S02 - Gliederungen einer Gattung bearbeiten"},
      {"KR619S02", "Label2", "Genus", "Gattung"},
      {"KR619S02", "Label3", "Nudge", "Verschieben"},
      {"KR619S02", "Label4", "Listing Order", "Reihenfolge"},
      {"KR619S02", "Label1", "Double click on a line to edit", "Zum Bearbeiten auf eine Zeile doppelklicken"},
      {"KR619S02", "adddiv", "Add Division", "Gliederung hinzufügen"},
      {"KR619S02", "ADDSUB", "Add Sub Division", "Untergliederung hinzufügen"},
      {"KR619S02", "prtPreview", "Preview", "Vorschau"},
      {"KR619S02", "PrtPrint", "Print", "Drucken"},
      {"KR619S02", "TUT", "Tutorial", "Anleitung"},
      {"KR619S02", "cmdClose", "Close", "Schließen"},

      {"KR619S03", "KR619S03", "KR619S03 - Adding a  Plant Category/Division",
       "KR619S03 - Eine Pflanzenkategorie oder -gliederung hinzufügen"},
      {"KR619S03", "lb_Genus", "Genus", "Gattung"},
      {"KR619S03", "lblDAD", "PARENT Category Description", "Beschreibung der ÜBERGEORDNETEN Kategorie"},
      {"KR619S03", "lblDivDesc", "Category/Division Description (75 characters max)",
       "Beschreibung der Kategorie/Gliederung (höchstens 75 Zeichen)"},
      {"KR619S03", "lblabrdesc",
       "Classification Group (8 characters max) - Also used in Global Editing screens KR100S30",
       "Klassifikationsgruppe (höchstens 8 Zeichen) - auch in den globalen Bearbeitungsmasken KR100S30 verwendet"},
      {"KR619S03", "lblSPECIES", "Abbreviated description (30 characters max)",
       "Kurzbeschreibung (höchstens 30 Zeichen)"},
      {"KR619S03", "lblNote", "Do not enter brackets, Hortiva Vantor will do this for you in screens and reports",
       "Bitte keine Klammern eingeben, Hortiva Vantor setzt sie in Masken und Berichten selbst"},
      {"KR619S03", "ADD", "Add", "Hinzufügen"},
      {"KR619S03", "TUT", "Tutorial", "Anleitung"},
      {"KR619S03", "cmdClose", "Close", "Schließen"},

      {"KR619S04", "KR619S04", "KR619S04 - Working with descriptions and notes for Plant Categories/Divisions",
       "KR619S04 - Beschreibungen und Notizen zu Pflanzenkategorien und -gliederungen"},
      {"KR619S04", "lb_Genus", "Genus", "Gattung"},
      {"KR619S04", "lblDivDesc", "Division Description (75 characters max)",
       "Beschreibung der Gliederung (höchstens 75 Zeichen)"},
      {"KR619S04", "lblabrdesc",
       "Classification Group (8 characters max) - For use in Global Editing screens KR100S30",
       "Klassifikationsgruppe (höchstens 8 Zeichen) - für die globalen Bearbeitungsmasken KR100S30"},
      {"KR619S04", "lblSPECIES", "Abbreviated description (30 characters max)",
       "Kurzbeschreibung (höchstens 30 Zeichen)"},
      {"KR619S04", "lblNote", "Do not enter brackets, Hortiva Vantor will do this for you in screens and reports",
       "Bitte keine Klammern eingeben, Hortiva Vantor setzt sie in Masken und Berichten selbst"},
      {"KR619S04", "lblSPknowledg", "Notes about this Classification Group", "Notizen zu dieser Klassifikationsgruppe"},
      {"KR619S04", "CHANGE", "Save", "Speichern"},
      {"KR619S04", "DELETE", "Delete", "Löschen"},
      {"KR619S04", "EDITdivNotes", "Edit Notes", "Notizen bearbeiten"},
      {"KR619S04", "TUT", "Tutorial", "Anleitung"},
      {"KR619S04", "cmdClose", "Close", "Schließen"},

      // The photo screen of a garden area.
      {"KR619S05", "KR619S05", "KR619S05 - Photos of a Garden Area", "KR619S05 - Fotos eines Gartenbereichs"},
      {"KR619S05", "lblArea", "Garden area", "Gartenbereich"},
      {"KR619S05", "lblPhotos", "Photos", "Fotos"},
      {"KR619S05", "lblDetails", "Photo details", "Angaben zum Foto"},
      {"KR619S05", "firstPic", "First", "Erstes"},
      {"KR619S05", "PrevPic", "Previous Block", "Vorheriger Block"},
      {"KR619S05", "cmdPrev", "Previous", "Voriges"},
      {"KR619S05", "cmdnext", "Next", "Nächstes"},
      {"KR619S05", "nextPic", "Next Block", "Nächster Block"},
      {"KR619S05", "lastPic", "Last", "Letztes"},
      {"KR619S05", "cmdEdit", "Open Photo", "Foto öffnen"},
      {"KR619S05", "cmdClose", "Close", "Schließen"},
  };
  xbase::WorkArea& cap = s.area("captions");
  for (const Caption& c : captions) {
    // Made a std::string so that the characters are compared; comparing the two pointers would
    // only compare addresses. KR619S01 with KR619S01 is a title and gets an empty dadname, while
    // KR619S01 with Label1 gets KR619S01.
    bool title = std::string(c.form) == c.control;
    cap.append({{"formcd", txt(c.form)},
                {"dadname", txt(title ? "" : c.form)},
                {"labelname", txt(c.control)},
                {"ecaption", txt(c.main)},
                {"ocaption", txt(c.second)},
                {"altlangno", num(kDemoLanguageNo)}});
  }
}

// The second-language captions of the help window (the system warning's
// flag switches its text, not its captions).
void fillHelpCaptions(xbase::DataSession& s) {
  // Unlike the table in fillCaptions, the parent path is written out in each row and stored
  // unchanged, so a title row must give it as empty.
  struct Caption {
    const char* form;
    const char* dad;      // parent path
    const char* control;  // the screen's own name for its title
    const char* main;
    const char* second;
  };
  // masterEdit and cmdChange2 share the main text Save Changes but differ in the second language,
  // so the main text cannot serve as the key.
  const Caption captions[] = {
      {"KR000S01", "", "KR000S01", "Help Message  -  KR000S01", "Hilfetext  -  KR000S01"},
      {"KR000S01", "KR000S01", "masterEdit", "Save Changes", "Änderungen speichern"},
      {"KR000S01", "KR000S01", "cmdPRINT", "Print", "Drucken"},
      {"KR000S01", "KR000S01", "cmdChange2", "Save Changes", "Übersetzung speichern"},
      {"KR000S01", "KR000S01", "cmdCancel", "Cancel", "Abbrechen"},
      {"KR000S01", "KR000S01", "Command1", "OK", "OK"},
  };
  xbase::WorkArea& cap = s.area("captions");
  for (const Caption& c : captions)
    cap.append({{"formcd", txt(c.form)},
                {"dadname", txt(c.dad)},
                {"labelname", txt(c.control)},
                {"ecaption", txt(c.main)},
                {"ocaption", txt(c.second)},
                {"altlangno", num(kDemoLanguageNo)}});
}

}  // namespace

// None of these steps reads rows that another one wrote. Their order only settles the record order
// in the tables that several of them append to, captions and messages.
void fillProgramFolder(xbase::DataSession& s) {
  fillRegister(s);
  fillColours(s);
  fillMessages(s);
  fillTutorial(s);
  fillCaptions(s);
  fillHelpCaptions(s);
  fillFlags(s);
  s.area("userpref").append({{"usercd", num(1)}, {"UserGuid", txt("R")}});
  // The escaped literal is a dot and one backslash, the current folder in Windows notation.
  s.area("syspaths").append({{"UGlocpath", txt(".\\")}});
  fillServices(s);
}

}  // namespace data::demo
