// The kinds of control the framework's routines know (text box, list box,
// page frame, option group ...) mapped onto Qt's widgets, in one table:
//
//   kind            Qt widget                                        font  caption
//   text box        QLineEdit, QSpinBox and the other spin boxes     yes   -
//   edit box        QPlainTextEdit, QTextEdit                        yes   -
//   list box        QListWidget, QListView                           yes   -
//   combo box       QComboBox                                        yes   -
//   grid            QTableView, QTableWidget                         yes   -
//   label           QLabel showing a text                            yes   its text
//   image           QLabel marked as a picture (markAsImage), or     -     -
//                   showing a pixmap and no text
//   command button  QPushButton, QToolButton                         yes   its text
//   check box       QCheckBox                                        yes   its text
//   option button   QRadioButton                                     yes   its text
//   page frame      QTabWidget                                       -     -
//   page            a page of a QTabWidget                           yes*  its tab's text
//   option group    QGroupBox holding radio buttons only             -     its title
//   command group   QGroupBox holding push buttons only              -     its title
//   container       any other QGroupBox, QFrame or QWidget that      -     a group box's title
//                   holds controls
//   other           anything else (separator lines, size grips)      -     -
//
// (*) Qt draws all tab captions of a page frame with its tab bar's font, so
// a page's font is set on the tab bar.
//
// "Placed directly on the screen" means a widget whose parent is the screen
// itself (or the part of a screen too large for the desktop that scrolls,
// ui/fit.h), whatever layouts hold it; windows the screen owns (dialogs, message
// boxes) are not its controls. A page's controls are the widgets whose parent
// is the page; a group's buttons are the buttons whose parent is the group.
// Everything is taken in the order the widgets were made.
#pragma once

#include <QList>
#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

namespace ui {

enum class ControlKind {
  TextBox,
  EditBox,
  ListBox,
  ComboBox,
  Grid,
  Label,
  Image,
  CommandButton,
  CheckBox,
  OptionButton,
  PageFrame,
  Page,
  OptionGroup,
  CommandGroup,
  Container,
  Other,
};

ControlKind kindOf(const QWidget* w);
// Whether controls of the kind carry a font of their own.
bool hasFont(ControlKind k);

// A label that shows a picture (the flag, the window shade) counts as an
// image whatever it shows at the moment.
void markAsImage(QLabel* label);

// The controls placed directly on `screen`.
QList<QWidget*> screenControls(const QWidget* screen);
// The pages of a page frame, and the controls on one page.
QList<QWidget*> pagesOf(const QWidget* pageFrame);
QList<QWidget*> controlsOnPage(const QWidget* page);
// The buttons of an option group or command group.
QList<QAbstractButton*> groupButtons(const QWidget* group);

// A control's caption (a screen's is its title); empty for kinds without one.
bool hasCaption(const QWidget* w);
QString captionOf(const QWidget* w);
// Puts `caption` in; an accessible name that followed the old caption (the
// control's own, or that of the box a label names) follows the new one.
void setCaption(QWidget* w, const QString& caption);

}  // namespace ui
