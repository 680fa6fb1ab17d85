// What each screen does differently from the common lifecycle, in one
// table the framework applies (ui::Form reads it when the screen is made and
// when it starts), with the help call codes of the controls that explain
// themselves. A screen's own file says none of this again.
#pragma once

#include <QList>
#include <QString>

namespace ui {

// Which gestures a screen's close button answers.
struct CloseGestures {
  bool rightClickLeaves = true;   // right-click sets getoutprog before closing
  bool wheelGoesHome = true;      // the wheel sets goscreen1 before closing
  bool rightClickCloses = true;   // false: the right button does nothing
  bool wheelCloses = true;        // false: the wheel does nothing
};

struct ScreenConventions {
  const char* screen = "";        // "" for the standard row
  bool modal = true;
  bool firstScreen = false;       // the unwind check ends the program here
  const char* closeName = "cmdClose";
  const char* closeCaption = "Close";
  CloseGestures gestures;
  bool shade = true;
  bool tutorial = true;
  bool flag = true;
  const char* helpButton = "";    // the help button's name; "" for none
  bool unwindAfterHelp = true;    // the unwind check runs after the help window
  // In the second language the caption ends in " ", puVersText, " " and the
  // screen's ProgVersion.
  bool versionInSecondCaption = false;
};

// The row of `screen`; a screen without one follows the standard row.
const ScreenConventions& conventionsFor(const QString& screen);

struct HelpCode {
  const char* screen;
  const char* control;
  const char* callcode;
};

// The controls of `screen` that a help drop explains, with their codes.
QList<HelpCode> helpCodesOf(const QString& screen);

}  // namespace ui
