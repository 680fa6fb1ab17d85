// The demo's program-folder rows of the shared services: the user guide
// options screen's German captions and help text, its user guide links,
// and the balloon setting of a screen.
#include "data/demo/demo.h"
#include "data/demo/parts.h"
#include "data/layouts/layouts.h"
#include "xbase/datasession.h"

namespace data::demo {

// Runs as the last step of fillProgramFolder and appends to captions and messages, which already
// hold the rows of the other screens.
void fillServices(xbase::DataSession& s) {
  using xbase::Value;
  auto txt = [](const char* t) { return Value::text(t); };
  // No field for the screen, since every row belongs to KR100S68; the loop supplies that name.
  struct Caption {
    const char* control;
    const char* main;
    const char* second;
  };
  const Caption captions[] = {
      {"KR100S68", "KR100S68 - User Guide Options", "KR100S68 - Benutzerhandbuch-Optionen"},
      {"lblFormHead1", "Hortiva Vantor User Guide Options", "Hortiva Vantor Benutzerhandbuch-Optionen"},
      {"lblFormHead2", "Always use this setting when I click User Guide links",
       "Diese Einstellung immer verwenden, wenn ich auf Links zum Benutzerhandbuch klicke"},
      {"Option1", "Open the on-line User Guide", "Das Online-Benutzerhandbuch öffnen"},
      {"Option2", "Open the User Guide on my computer", "Das Benutzerhandbuch auf meinem Computer öffnen"},
      {"cmdChange", "Save this setting", "Diese Einstellung speichern"},
      {"lblFormHead3", "User Guide location on my Computer", "Ort des Benutzerhandbuchs auf meinem Computer"},
      {"GetUGdir", "Get a folder", "Ordner wählen"},
      {"cmdChangeLUG", "Save this Location", "Diesen Ort speichern"},
      {"lblUGRem", "User Guide - about User Guides (on-line)", "Benutzerhandbuch - über Benutzerhandbücher (online)"},
      {"lblUGloc", "User Guide - about User Guides (on my computer)",
       "Benutzerhandbuch - über Benutzerhandbücher (auf meinem Computer)"},
      {"cmdHELP", "HELP", "HILFE"},
      {"cmdCancel", "Cancel", "Abbrechen"},
  };
  xbase::WorkArea& cap = s.area("captions");
  for (const Caption& c : captions) {
    std::string control = c.control;
    // The test for Option looks at position 0 only, so it means "starts with". The title row gets
    // an empty parent, Option1 and Option2 get OG1, and lblUGRem, like the other controls, gets
    // KR100S68.
    bool title = control == "KR100S68";
    // The option buttons are captioned under their group.
    const char* parent = title ? "" : (control.rfind("Option", 0) == 0 ? "OG1" : "KR100S68");
    cap.append({{"formcd", txt("KR100S68")},
                {"dadname", txt(parent)},
                {"labelname", txt(c.control)},
                {"ecaption", txt(c.main)},
                {"ocaption", txt(c.second)},
                {"altlangno", Value::number(kDemoLanguageNo)}});
  }
  // Both help texts quote the buttons by their captions: Save this setting, Get a folder and Save
  // this Location, and their German counterparts. Rewording one of those in the table above means
  // rewording it here.
  s.area("messages").append(
      {{"callcode", txt("KR100S6802")},
       {"altlangno", Value::number(kDemoLanguageNo)},
       {"mesage", txt("User Guide Options\r\n\r\nChoose whether User Guide links open the on-line User Guide or the "
                      "copy on your computer, and press Save this setting.\r\nTo change where the copy is, press Get "
                      "a folder and then Save this Location.")},
       {"omesage", txt("Benutzerhandbuch-Optionen\r\n\r\nWählen Sie, ob Links zum Benutzerhandbuch das "
                       "Online-Handbuch oder die Kopie auf Ihrem Computer öffnen, und drücken Sie Diese Einstellung "
                       "speichern.\r\nUm den Ort der Kopie zu ändern, drücken Sie Ordner wählen und dann Diesen Ort "
                       "speichern.")}});
  // Without this row the balloons table would get no setting for KR100S68 from here.
  s.area("balloons").append({{"formname", txt("KR100S68")}, {"showthem", Value::logical(true)}});
}

}  // namespace data::demo

namespace data::demo {

// Creates three tables in the given folder and then puts one row each into dbflog and parametr;
// SEBITS gets its structure but no rows.
void addReleaseTables(const std::filesystem::path& dataFolder) {
  using namespace layout;
  using xbase::Value;
  // Made outside the layouts: the program itself never opens them.
  createTable(dataFolder, table("dbflog", FolderKind::Data,
                                {C("dbfname", 10), C("tagname", 10), C("V3DBFNAME", 10), L("UGSKIP")}));
  createTable(dataFolder, table("parametr", FolderKind::Data, {C("sysissue", 4), C("USERFONT", 40)}));
  createTable(dataFolder, table("SEBITS", FolderKind::Data, {C("bitname", 10)}));
  // A session of its own, because the caller passes only a folder. It comes after the createTable
  // calls, as the tables must exist before they can be opened.
  xbase::DataSession s;
  // Only two of the four fields are given; V3DBFNAME and UGSKIP are not set here. The 6 is stored
  // as text, not as a number.
  s.use(dataFolder, "dbflog").append({{"dbfname", Value::text("plants")}, {"tagname", Value::text("6")}});
  s.use(dataFolder, "parametr").append({{"sysissue", Value::text("HV6")}});
}

}  // namespace data::demo
