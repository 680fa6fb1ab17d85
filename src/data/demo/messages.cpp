#include "data/demo/messages.h"

namespace data::demo {

namespace {

// Help texts keep their lines apart with CR LF, as the memo editors of the
// suite write them.
const char* const kNl = "\r\n";

std::string lines(std::initializer_list<const char*> parts) {
  std::string s;
  for (const char* p : parts) {
    if (!s.empty()) s += kNl;
    s += p;
  }
  return s;
}

std::vector<HelpText> build() {
  std::vector<HelpText> v = {
      {"KR019S0101",
       lines({"Genera with Divisions or sub Groups", "",
              "This list shows every genus that has at least one division.",
              "Double click on a genus to see and change its divisions, categories and groups.", "",
              "To add a genus to the list, type the first letters of its name in the box below the list and click on "
              "the name shown beside it (or press Enter)."}),
       lines({"Gattungen mit Gliederungen oder Untergruppen", "",
              "Diese Liste zeigt jede Gattung, die mindestens eine Gliederung hat.",
              "Doppelklicken Sie auf eine Gattung, um ihre Gliederungen, Kategorien und Gruppen zu sehen und zu "
              "ändern.",
              "", "Um eine Gattung hinzuzufügen, tippen Sie die ersten Buchstaben ihres Namens in das Feld unter der "
              "Liste und klicken Sie auf den daneben angezeigten Namen (oder drücken Sie die Eingabetaste)."})},
      {"KR019S0201",
       lines({"The divisions of this genus", "",
              "Sub-divisions are listed below their parent, indented by their level.",
              "Double click on a line to change its description, group code, abbreviation or notes.",
              "Use the Nudge buttons to move a division up or down among its siblings; its sub-divisions move with "
              "it."}),
       lines({"Die Gliederungen dieser Gattung", "",
              "Untergliederungen stehen eingerückt unter ihrer übergeordneten Gliederung.",
              "Doppelklicken Sie auf eine Zeile, um Beschreibung, Gruppencode, Kurzbeschreibung oder Notizen zu "
              "ändern.",
              "Mit den Schiebe-Knöpfen verschieben Sie eine Gliederung unter ihren Geschwistern nach oben oder "
              "unten; ihre Untergliederungen wandern mit."})},
      {"KR019S0202",
       lines({"Add Sub Division", "",
              "Click once on a division in the list, then press this button to add a sub-division below it.",
              "Hortiva Vantor keeps up to three levels."}),
       lines({"Untergliederung hinzufügen", "",
              "Klicken Sie einmal auf eine Gliederung in der Liste und drücken Sie dann diesen Knopf, um darunter "
              "eine Untergliederung anzulegen.",
              "Hortiva Vantor verwaltet bis zu drei Ebenen."})},
      {"KR019S0203",
       lines({"Add Division", "", "Adds a new top-level division to this genus.",
              "It is listed after the existing divisions; nudge it to another place if you wish."}),
       lines({"Gliederung hinzufügen", "", "Legt eine neue Gliederung der obersten Ebene für diese Gattung an.",
              "Sie erscheint nach den vorhandenen Gliederungen; mit den Schiebe-Knöpfen können Sie sie "
              "verschieben."})},
      {"KR100S0901",
       lines({"Last", "", "Puts the reference source you chose last into the Source box, ready to be dragged into "
                          "the notes."}),
       lines({"Letzte", "", "Setzt die zuletzt gewählte Quelle in das Quellenfeld, bereit zum Ziehen in die "
                            "Notizen."})},
      {"KR100S0902",
       lines({"Get", "", "Opens the list of reference sources (books, magazines and others).",
              "Double click on a source to take its number."}),
       lines({"Holen", "", "Öffnet die Liste der Quellen (Bücher, Zeitschriften und andere).",
              "Doppelklicken Sie auf eine Quelle, um ihre Nummer zu übernehmen."})},
      {"KR100S0903",
       lines({"Show", "", "Select a reference number in the notes, such as [12], and press Show to see the author "
                          "and title of that source."}),
       lines({"Zeigen", "", "Markieren Sie eine Quellennummer in den Notizen, etwa [12], und drücken Sie Zeigen, um "
                            "Autor und Titel dieser Quelle zu sehen."})},
      {"KR100S0904",
       lines({"Notes", "", "Type your notes here.",
              "Web addresses such as https://www.example.org are shown as links while links are enabled.",
              "Press Save Changes to keep your changes."}),
       lines({"Notizen", "", "Schreiben Sie hier Ihre Notizen.",
              "Webadressen wie https://www.example.org werden als Verweise gezeigt, solange Verweise eingeschaltet "
              "sind.",
              "Drücken Sie Änderungen speichern, um Ihre Änderungen zu behalten."})},
      {"KR100S0905",
       lines({"Source", "", "The reference of the chosen source.",
              "Drag it into the notes to cite the source; it is dropped at the nearest word boundary."}),
       lines({"Quelle", "", "Der Verweis auf die gewählte Quelle.",
              "Ziehen Sie ihn in die Notizen, um die Quelle anzugeben; er wird an der nächsten Wortgrenze "
              "eingefügt."})},
      {"KR007S1102",
       lines({"Web Address", "",
              "Finds the web address before the cursor in the notes and puts it into the address box.",
              "Press it again to go on to the address before that one."}),
       lines({"Webadresse", "", "Sucht die Webadresse vor dem Cursor in den Notizen und setzt sie in das Adressfeld.",
              "Nochmals drücken geht zur Adresse davor."})},
      {"KR007S1103", lines({"Go to Web Page", "", "Opens the address in the address box in your web browser."}),
       lines({"Zur Webseite", "", "Öffnet die Adresse aus dem Adressfeld in Ihrem Webbrowser."})},
      {"KR007S1104", lines({"GET", "", "Takes the text you selected in the notes as the web address."}),
       lines({"HOLEN", "", "Übernimmt den in den Notizen markierten Text als Webadresse."})},
      {"KR007S1105",
       lines({"VIEW", "", "Shows the web page of the address box in Hortiva Vantor's own web page viewer."}),
       lines({"ANSEHEN", "", "Zeigt die Webseite aus dem Adressfeld im Webseiten-Betrachter von Hortiva Vantor."})},
      {"KR007S1106", lines({"Paste", "", "Inserts the address from the address box into the notes at the cursor."}),
       lines({"Einfügen", "", "Fügt die Adresse aus dem Adressfeld an der Cursorposition in die Notizen ein."})},
      {"KR007S1107", lines({"Find<", "", "Finds the search text again, searching backwards from the cursor."}),
       lines({"Suchen<", "", "Sucht den Suchtext erneut, rückwärts vom Cursor aus."})},
      {"KR007S1108", lines({">Find", "", "Finds the search text, searching forwards from the cursor."}),
       lines({">Suchen", "", "Sucht den Suchtext, vorwärts vom Cursor aus."})},
      {"KR007S1109", lines({"Paste", "", "Puts the text from the clipboard into the search box."}),
       lines({"Einfügen", "", "Setzt den Text aus der Zwischenablage in das Suchfeld."})},
      {"KR007S1110", lines({"Google", "", "Searches the web for the text in the search box."}),
       lines({"Google", "", "Sucht im Web nach dem Text im Suchfeld."})},
      {"KR007S1111", lines({"Search text", "", "Type the text to find in the notes or to search for on the web."}),
       lines({"Suchtext", "",
              "Geben Sie den Text ein, der in den Notizen gefunden oder im Web gesucht werden soll."})},
      {"KR100S6802",
       lines({"User Guide Options", "",
              "Choose whether user guide links open the on-line user guide or the copy on your computer, and where "
              "that copy is kept.",
              "Each choice has its own Save button."}),
       lines({"Benutzerhandbuch-Optionen", "",
              "Wählen Sie, ob Verweise auf das Benutzerhandbuch die Online-Fassung oder die Kopie auf Ihrem Computer "
              "öffnen, und wo diese Kopie liegt.",
              "Jede Wahl hat ihren eigenen Speichern-Knopf."})},
  };
  // Month names, by the call codes the month list reads.
  const char* english[] = {"January", "February", "March",     "April",   "May",      "June",
                           "July",    "August",   "September", "October", "November", "December"};
  const char* german[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                          "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  for (int m = 0; m < 12; ++m) v.push_back({"CF421S01" + std::to_string(34 + m), english[m], german[m]});
  return v;
}

}  // namespace

const std::vector<HelpText>& helpTexts() {
  static const std::vector<HelpText> texts = build();
  return texts;
}

}  // namespace data::demo
