#include "ui/conventions.h"

#include <iterator>

namespace ui {

namespace {

ScreenConventions row(const char* screen) {
  ScreenConventions c;
  c.screen = screen;
  return c;
}

// The two web viewers: modeless, closed by Done (Escape), without a shade.
ScreenConventions webViewer(const char* screen) {
  ScreenConventions c = row(screen);
  c.modal = false;
  c.closeName = "Escape";
  c.closeCaption = "Done";
  c.shade = false;
  return c;
}

// The screens of this program. The shutdown window KR000S00 is no Form and
// takes no part in the lifecycle; the tutorial window keeps out of it too.
const ScreenConventions* table(size_t& count) {
  static const ScreenConventions rows[] = {
      [] {
        // Modeless; Close closes on a click and a right-click alike and has
        // no wheel gesture.
        ScreenConventions c = row("KR619S01");
        c.modal = false;
        c.firstScreen = true;
        c.closeName = "QUIT";
        c.gestures = {false, false, true, false};
        c.helpButton = "Command3";
        c.versionInSecondCaption = true;
        return c;
      }(),
      [] {
        ScreenConventions c = row("KR619S02");
        c.helpButton = "Command3";
        return c;
      }(),
      row("KR619S03"),
      // The click on Close asks about unsaved changes (the screen's own
      // question); right-click and wheel close without asking.
      row("KR619S04"),
      // The help window: OK closes on a click only; no shade, Tutorial or
      // help button.
      [] {
        ScreenConventions c = row("KR000S01");
        c.closeName = "Command1";
        c.closeCaption = "OK";
        c.gestures = {false, false, false, false};
        c.shade = false;
        c.tutorial = false;
        return c;
      }(),
      // The system warning window: its "No" is the close button, and the
      // flag switches the language of the warning text, not the captions.
      [] {
        ScreenConventions c = row("KR000S03");
        c.closeName = "abort";
        c.closeCaption = "No";
        c.gestures = {false, false, false, false};
        c.shade = false;
        c.tutorial = false;
        return c;
      }(),
      [] {
        // The photos of a garden area: modeless, started alone by the host;
        // it opens no screen of its own, so it has no shade and no tutorial.
        ScreenConventions c = row("KR619S05");
        c.modal = false;
        c.shade = false;
        c.tutorial = false;
        return c;
      }(),
      // The user guide options: modeless, closed by Cancel alone (no
      // gestures), with no shade and no Tutorial button.
      [] {
        ScreenConventions c = row("KR100S68");
        c.modal = false;
        c.closeName = "cmdCancel";
        c.closeCaption = "Cancel";
        c.gestures = {false, false, false, false};
        c.shade = false;
        c.tutorial = false;
        return c;
      }(),
      // The notes editor and its tools.
      [] {
        // Close asks about unsaved changes before each of its gestures:
        // the screen answers the right-click and the wheel itself.
        ScreenConventions c = row("KR100S09");
        c.gestures = {false, false, false, false};
        c.helpButton = "HELP30PD";
        c.unwindAfterHelp = false;
        return c;
      }(),
      webViewer("KR100S34"),
      webViewer("KR100S35"),
      [] {
        ScreenConventions c = row("KR100S17");
        c.closeName = "Escape";
        c.closeCaption = "Quit";
        return c;
      }(),
      [] {
        // Close answers a click only (and Esc); no shade, Tutorial or flag.
        ScreenConventions c = row("SURFBORD");
        c.gestures = {false, false, false, false};
        c.shade = false;
        c.tutorial = false;
        c.flag = false;
        return c;
      }(),
  };
  count = std::size(rows);
  return rows;
}

// The call codes of every screen of this program, by the control's name.
const HelpCode kHelpCodes[] = {
    {"KR619S01", "GENSindx", "KR019S0101"},  // the genus list
    {"KR619S02", "divsindx", "KR019S0201"},  // the division list
    {"KR619S02", "ADDSUB", "KR019S0202"},
    {"KR619S02", "adddiv", "KR019S0203"},
    // The notes editor.
    {"KR100S09", "GetLast", "KR100S0901"},
    {"KR100S09", "GetSource", "KR100S0902"},
    {"KR100S09", "ShowSource", "KR100S0903"},
    {"KR100S09", "INFO", "KR100S0904"},
    {"KR100S09", "Text1", "KR100S0905"},
    {"KR100S09", "GetWebAddr", "KR007S1102"},
    {"KR100S09", "hyperbutWP", "KR007S1103"},
    {"KR100S09", "GetHTML", "KR007S1104"},
    {"KR100S09", "ViewDOCS", "KR007S1105"},
    {"KR100S09", "PASTEADDR", "KR007S1106"},
    {"KR100S09", "cmdFINDbak", "KR007S1107"},
    {"KR100S09", "cmdFINDfwd", "KR007S1108"},
    {"KR100S09", "cmdPasteFind", "KR007S1109"},
    {"KR100S09", "cmdGoogle", "KR007S1110"},
    {"KR100S09", "txtFind", "KR007S1111"},
};

}  // namespace

const ScreenConventions& conventionsFor(const QString& screen) {
  static const ScreenConventions standard;
  size_t count = 0;
  const ScreenConventions* rows = table(count);
  for (size_t i = 0; i < count; ++i)
    if (screen == QLatin1String(rows[i].screen)) return rows[i];
  return standard;
}

QList<HelpCode> helpCodesOf(const QString& screen) {
  QList<HelpCode> out;
  for (const HelpCode& h : kHelpCodes)
    if (screen == QLatin1String(h.screen)) out << h;
  return out;
}

}  // namespace ui
