// Every control of the four screens and of the windows they open (the genus
// browse, message boxes, the report preview) as a screen reader and a
// keyboard user meet it: a name for each control that can take the focus
// or tells something, a tooltip on each picture button, readable contrast,
// and the focus moving through the controls in reading order.
//
// With KR619_SCREENSHOTS set to a folder, each window is also saved there
// as a picture, to look at.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>

#include "screens/divisionsreport.h"
#include "screens/kr000s00.h"
#include "screens/kr000s01.h"
#include "screens/kr000s03.h"
#include "screens/krt01s01.h"
#include "screens/kr100s68.h"
#include "screens/kr100s09.h"
#include "screens/kr100s17.h"
#include "screens/kr100s34.h"
#include "screens/surfbord.h"
#include "screens/genusbrowser.h"
#include "screens/kr619startend.h"
#include "support/fourscreens.h"
#include "support/photoscreen.h"
#include "support/keys.h"
#include "ui/contrast.h"
#include "ui/qtprompter.h"

using testsupport::FourScreens;

namespace {

bool isViewport(const QWidget* w) {
  auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
  return area && area->viewport() == w;
}

bool insideComboBox(const QWidget* w) {
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (qobject_cast<QComboBox*>(p)) return true;
  return false;
}

bool showsText(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w)) return !l->text().isEmpty();
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return !b->text().isEmpty();
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
         qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         qobject_cast<const QComboBox*>(w);
}

bool informative(const QWidget* w) {
  // A table's headings are read through the table.
  if (qobject_cast<const QHeaderView*>(w)) return false;
  if (auto* l = qobject_cast<const QLabel*>(w)) return !l->text().isEmpty() || !l->pixmap().isNull();
  return showsText(w) || qobject_cast<const QAbstractButton*>(w);
}

bool focusable(const QWidget* w) { return !qobject_cast<const QHeaderView*>(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !isViewport(w); }

bool pictureButton(const QAbstractButton* b) {
  if (b->icon().isNull()) return false;
  auto* tool = qobject_cast<const QToolButton*>(b);
  return b->text().isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly);
}

QString describe(const QWidget* w) {
  return QString("%1 '%2'").arg(w->metaObject()->className(), w->objectName());
}

// The controls a person sees on `window`: its own, showing.
QList<QWidget*> shown(QWidget* window) {
  QList<QWidget*> out;
  for (QWidget* w : window->findChildren<QWidget*>())
    if (w->window() == window && w->isVisibleTo(window) && !insideComboBox(w)) out << w;
  return out;
}

// What a screen reader or a reader of the screen would miss on `window`.
std::string problemsOf(QWidget* window) {
  QStringList problems;
  const QString where = window->windowTitle() + ": ";
  for (QWidget* w : shown(window)) {
    if (focusable(w) || informative(w)) {
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
      if (!a || a->text(QAccessible::Name).trimmed().isEmpty()) problems << where + describe(w) + " has no name";
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && pictureButton(b) && b->toolTip().isEmpty())
      problems << where + describe(w) + " shows a picture without a tooltip";
    if (!w->isEnabled() || !showsText(w)) continue;  // a disabled control may be dim
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
      const QPalette& p = w->palette();
      double ratio = ui::contrastRatio(p.color(g, w->foregroundRole()), p.color(g, w->backgroundRole()));
      if (ratio < ui::kReadableContrast)
        problems << where + describe(w) + QString(" text at %1 : 1").arg(ratio, 0, 'f', 2);
      if (qobject_cast<QAbstractItemView*>(w) &&
          ui::contrastRatio(p.color(g, QPalette::HighlightedText), p.color(g, QPalette::Highlight)) <
              ui::kReadableContrast)
        problems << where + describe(w) + " selected row";
    }
  }
  return problems.join('\n').toStdString();
}

// The names of the controls Tab visits from the focus, in order.
std::string tabOrder(QWidget* window) {
  QStringList names;
  QWidget* start = window->focusWidget();
  if (!start) return {};
  QWidget* w = start;
  do {
    if (w->window() == window && w->isVisibleTo(window) && w->isEnabled() && focusable(w))
      names << w->objectName();
    w = w->nextInFocusChain();
  } while (w && w != start);
  return names.join(' ').toStdString();
}

void picture(QWidget* window, const QString& name) {
  const char* folder = std::getenv("KR619_SCREENSHOTS");
  if (!folder || !*folder) return;
  QDir().mkpath(folder);
  window->grab().save(QDir(folder).filePath(name + ".png"));
}

// Runs `look` on the modal window that `open` shows, then closes it.
void whileModal(const std::function<void()>& open, const std::function<void(QWidget*)>& look) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    seen = true;
    look(modal);
    modal->close();
  });
  open();
  EXPECT_TRUE(seen);
}

}  // namespace

TEST(ScreenReader, EveryControlOfTheFourScreensIsNamedReadableAndInReadingOrder) {
  FourScreens four;
  struct Screen {
    QString name;
    QVariantList args;
    QStringList order;  // from the control the screen opens on
  };
  const Screen screens[] = {
      {"KR619S01", {}, {"GENSindx", "abrName", "Text2", "GoNear", "TUT", "FLAG", "Command3", "QUIT"}},
      {"KR619S02",
       {},
       {"divsindx", "Shufleup", "Shufledown", "adddiv", "ADDSUB", "prtPreview", "PrtPrint", "TUT", "FLAG",
        "Command3", "cmdClose", "genus"}},
      {"KR619S03",
       {QString("SUB"), 2.0, QString("Shrub roses")},
       {"DivDesc", "abrdesc", "SPECIES", "ADD", "TUT", "FLAG", "cmdClose", "modemsg", "genus", "DAD"}},
      {"KR619S04",
       {3.0},
       {"DivDesc", "abrdesc", "SPECIES", "SPknowledg", "DELETE", "EDITdivNotes", "TUT", "FLAG", "cmdClose",
        "modemsg", "genus"}},
  };
  for (const Screen& sc : screens) {
    SCOPED_TRACE(sc.name.toStdString());
    std::unique_ptr<ui::Form> owned;
    ui::Form* form = four.first.get();
    if (sc.name != "KR619S01") form = (owned = four.open(sc.name, sc.args)).get();
    ASSERT_NE(form, nullptr);
    testsupport::activate(form);
    EXPECT_EQ(problemsOf(form), "");
    EXPECT_EQ(tabOrder(form), sc.order.join(' ').toStdString());
    picture(form, sc.name);
    // The shade covering the screen while a child is open is named too.
    four.h.vars.set("windowshade", true);
    form->shadeClick(true);
    EXPECT_EQ(problemsOf(form), "");
    form->shadeClick(false);
  }
  auto s3 = four.open("KR619S03", {QString("TOP"), 0.0, QString()});
  testsupport::activate(s3.get());
  picture(s3.get(), "KR619S03-top");
  EXPECT_EQ(problemsOf(s3.get()), "");
}

// The notes editor and the screens it opens, as the editor leaves the
// session for them.
TEST(ScreenReader, EveryControlOfTheNotesScreensIsNamedReadableAndInReadingOrder) {
  FourScreens four;
  four.h.vars.set("info", "Pruning [1]: http://www.example.org/pruning");
  four.h.vars.set("divdesc", "Shrub roses");
  four.h.vars.set("datamode", "Notes about this Category/Division");
  struct Screen {
    QString name;
    ui::Form* (*make)(ui::Context&, QWidget*, const QVariantList&);
    QVariantList args;
    QStringList order;
  };
  const Screen screens[] = {
      {"KR100S09",
       kr100::makeKR100S09,
       {QString("Division")},
       {"INFO", "chkLinks", "Command2", "Command1", "Command3", "Command4", "Command5", "Text1", "ShowSource",
        "GetSource", "GetLast", "WebAddr", "GetWebAddr", "PASTEADDR", "hyperbutWP", "ViewDOCS", "GetHTML", "txtFind",
        "cmdFINDfwd", "cmdFINDbak", "cmdPasteFind", "cmdGoogle", "cmdSurfBord", "PrintInfo", "TUT", "FLAG",
        "HELP30PD", "cmdClose", "PLNAME", "DATAMODE"}},
      {"KR100S17",
       kr100::makeKR100S17,
       {},
       {"BMindx", "BOOKordr", "AUTHORordr", "TITLEordr", "TUT", "FLAG", "Escape"}},
      {"SURFBORD", kr100::makeSURFBORD, {}, {"surfdata", "chkLinks", "cmdPRINT", "cmdClose"}},
      // Without a browser control in this test: the viewer's own controls.
      {"KR100S34", kr100::makeKR100S34, {QString("http://www.example.org")},
       {"BAKbutton", "startagain", "TUT", "FLAG", "Escape"}},
  };
  for (const Screen& sc : screens) {
    SCOPED_TRACE(sc.name.toStdString());
    if (sc.name == "KR100S34") four.h.prompter.script(ui::Answer::No);  // no own browser either
    std::unique_ptr<ui::Form> form(sc.make(four.h.ctx, nullptr, sc.args));
    ASSERT_TRUE(form->start());
    testsupport::activate(form.get());
    if (sc.name == "KR100S34") form->findChild<QWidget*>("BAKbutton")->setFocus();
    EXPECT_EQ(problemsOf(form.get()), "");
    EXPECT_EQ(tabOrder(form.get()), sc.order.join(' ').toStdString());
    picture(form.get(), sc.name);
    form->close();
  }
}

TEST(ScreenReader, TheGenusBrowseSaysHowToChoose) {
  FourScreens four;
  kr619::GenusBrowser browse(four.h.data, 2, nullptr);
  testsupport::activate(&browse);
  EXPECT_EQ(browse.windowTitle(), "Go Near - choose a genus");
  QStringList texts;
  for (QLabel* l : browse.findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains(kr619::GenusBrowser::kHint));
  EXPECT_EQ(QApplication::focusWidget(), browse.grid());
  EXPECT_EQ(problemsOf(&browse), "");
  picture(&browse, "genus-browse");
}

TEST(ScreenReader, MessageBoxesAreNamedAndKeepEachLineWhole) {
  FourScreens four(false);
  ui::QtPrompter prompter;
  const QStringList warning = kr619::versionWarning(kr619::KR619S01::kCaption);
  whileModal([&] { prompter.tell(ui::Icon::Question, "Warning", warning); },
             [&](QWidget* box) {
               EXPECT_EQ(problemsOf(box), "");
               auto* text = box->findChild<QLabel*>("qt_msgbox_label");
               ASSERT_NE(text, nullptr);
               EXPECT_EQ(text->text(), warning.join('\n'));
               QFontMetrics metrics(text->font());
               for (const QString& line : warning)
                 EXPECT_LE(metrics.horizontalAdvance(line), text->contentsRect().width()) << line.toStdString();
               EXPECT_LE(box->width(), 1280);
               picture(box, "message-version-warning");
             });
  // Stored texts are shown as written, never as markup.
  whileModal([&] { prompter.confirm(ui::Icon::Stop, "Confirmation Required", {"<b>Rosa</b> & co"}, ui::Answer::No); },
             [&](QWidget* box) {
               EXPECT_EQ(problemsOf(box), "");
               EXPECT_EQ(static_cast<QMessageBox*>(box)->textFormat(), Qt::PlainText);
             });
}

TEST(ScreenReader, ThePreviewIsTitledForTheGenusAndOpensAtPageWidth) {
  FourScreens four(false);
  auto s2 = four.open("KR619S02");
  ASSERT_NE(s2, nullptr);
  whileModal([&] { static_cast<kr619::KR619S02*>(s2.get())->printClick(kr619::kPreview); },
             [&](QWidget* window) {
               EXPECT_EQ(window->windowTitle(), "Preview - divisions of Rosa");
               auto* pages = window->findChild<QPrintPreviewWidget*>();
               ASSERT_NE(pages, nullptr);
               EXPECT_EQ(pages->zoomMode(), QPrintPreviewWidget::FitToWidth);
               EXPECT_EQ(problemsOf(window), "");
               for (QToolButton* tool : window->findChildren<QToolButton*>())
                 EXPECT_TRUE(tool->focusPolicy() & Qt::TabFocus) << tool->text().toStdString();
               picture(window, "preview");
             });
  EXPECT_TRUE(four.h.trapped.empty());
}

TEST(ScreenReader, TheShutdownWindowIsNamedToo) {
  FourScreens four(false);
  four.h.vars.set("mesage", "Error 13: alias GENSTRU is not found\r\nSee www.example.org.");
  kr000::KR000S00 shutdown(four.h.vars);
  testsupport::activate(&shutdown);
  EXPECT_EQ(problemsOf(&shutdown), "");
  picture(&shutdown, "KR000S00");
}

// The help windows: the help message in both of its modes, the system
// warning and the tutorial window for a user and for an author.
TEST(ScreenReader, TheHelpWindowsAreNamedReadableAndInReadingOrder) {
  FourScreens four;
  using xbase::Value;
  four.g.add("language", {{"altlangno", Value::number(4)}, {"olangname", Value::text("Deutsch")},
                          {"pendingmsg", Value::text("Folgt")}}, true);
  four.g.add("messages", {{"callcode", Value::text("KR019S0101")}, {"altlangno", Value::number(4)},
                          {"mesage", Value::text("See www.hortiva.example")}, {"omesage", Value::text("Siehe")}}, true);
  four.g.add("tutorial", {{"tutorno", Value::number(1)}, {"stepno", Value::number(1)},
                          {"formcd", Value::text("KR619S01")}, {"tutortext", Value::text("Open a genus")},
                          {"altlangno", Value::number(4)}}, true);
  four.g.add("tutorial", {{"tutorno", Value::number(1)}, {"stepno", Value::number(2)},
                          {"formcd", Value::text("KR619S02")}, {"tutortext", Value::text("Add a division")},
                          {"altlangno", Value::number(4)}}, true);
  session::Store& vars = four.h.vars;
  vars.set("callcode", std::string("KR019S0101"));
  struct Window {
    const char* name;
    bool author, both;
    QStringList order;
  };
  const Window windows[] = {
      {"KR000S01", false, false, {"Mesage", "uglink", "cmdPRINT", "FLAG", "Command1"}},
      {"KR000S01", true, true,
       {"Mesage", "oMesage", "masterEdit", "cmdChange2", "uglink", "cmdPRINT", "cmdCancel", "FLAG", "Command1"}},
      {"KR000S03", false, false, {"continu", "FLAG", "abort", "mesage", "Elanguage", "Olanguage"}},
      {"KRT01S01", false, false, {"quit", "tutname", "stepno", "formcd", "NXTformcd", "tutortext", "DUNindx", "DONETHIS",
                                  "Elanguage", "Olanguage", "Prev", "Next"}},
      {"KRT01S01", true, false, {"quit", "tutname", "stepno", "formcd", "NXTformcd", "tutortext", "DUNindx",
                                 "DONETHIS", "clickdone", "Elanguage", "Olanguage", "Prev", "Next", "change", "INSaSTEP",
                                 "DELaSTEP"}},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(std::string(w.name) + (w.author ? " author" : ""));
    vars.set("hortivaguy", w.author);
    vars.set("puShowBoth", w.both);
    vars.set("tutorno", 1);
    vars.set("stepno", 1);
    std::unique_ptr<QWidget> window;
    if (std::string(w.name) == "KRT01S01") {
      auto* t = new kr000::KRT01S01(four.h.ctx, "KR619S01");
      ASSERT_TRUE(t->start());
      window.reset(t);
    } else {
      ui::Form* f = std::string(w.name) == "KR000S01" ? kr000::makeKR000S01(four.h.ctx, nullptr, {})
                                                      : kr000::makeKR000S03(four.h.ctx, nullptr, {});
      ASSERT_TRUE(f->start());
      window.reset(f);
    }
    testsupport::activate(window.get());
    EXPECT_EQ(problemsOf(window.get()), "");
    EXPECT_EQ(tabOrder(window.get()), w.order.join(' ').toStdString());
    picture(window.get(), QString(w.name) + (w.author ? "-author" : ""));
  }
}

// The photo screen of a garden area, on the demo.
TEST(ScreenReader, ThePhotoScreenIsNamedReadableAndInReadingOrder) {
  testsupport::PhotoScreen p;
  p.vars.set("puShowflag", true);
  p.vars.set("eflag", 1);
  p.vars.set("oflag", 2);
  auto s = p.open("Shrub border");
  testsupport::activate(s.get());
  ASSERT_TRUE(testsupport::PhotoScreen::filled(*s));
  EXPECT_EQ(problemsOf(s.get()), "");
  // The strip, the list and details beside it, the buttons below, then
  // the box at the top; the buttons that cannot be used now are left out.
  EXPECT_EQ(tabOrder(s.get()),
            "img1 img2 img3 img4 img5 img6 img7 img8 img9 img10 img11 picsindx picfdets cmdnext lastPic cmdEdit "
            "FLAG cmdClose areaname");
  picture(s.get(), "KR619S05");
  s->flagClick();
  EXPECT_EQ(problemsOf(s.get()), "");
  picture(s.get(), "KR619S05-de");
}

// The user guide options, opened from the menu.
TEST(ScreenReader, TheUserGuideOptionsAreNamedReadableAndInReadingOrder) {
  FourScreens four;
  kr100::KR100S68 options(four.h.ctx, nullptr);
  ASSERT_TRUE(options.start());
  testsupport::activate(&options);
  EXPECT_EQ(problemsOf(&options), "");
  // Tab reaches the chosen option; the arrow keys move between the two.
  EXPECT_EQ(tabOrder(&options), "Option1 cmdChange UGpath GetUGdir lblUGRem lblUGloc cmdHELP FLAG cmdCancel");
  picture(&options, "KR100S68");
}
