#include "ui/conventions.h"

#include <iterator>

namespace ui {

namespace {

ScreenConventions row(const char* screen) {
  ScreenConventions c;
  c.screen = screen;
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
