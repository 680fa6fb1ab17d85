// The font and colour pass: the user's font on a screen's controls, with
// the name rules, the per-screen font, the colour scheme and the kinds of
// control it enters and leaves alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/v6common/framework/fontrules.h"
#include "common/v6common/framework/formposn.h"
#include "common/v6common/framework/rescale.h"
#include "start/hostsession.h"
#include "support/fakescreens.h"
#include "support/garden.h"
#include "ui/fit.h"
#include "ui/form.h"

using testsupport::Garden;
using testsupport::Harness;
using xbase::Value;

namespace {

constexpr double kDesigned = 11;

// A screen with one control of each kind the pass treats differently.
class Screen : public ui::Form {
 public:
  explicit Screen(ui::Context& ctx) : ui::Form(ctx, "KR619S03") {
    auto* layout = new QVBoxLayout(this);
    auto add = [&](QWidget* w, const char* name) {
      w->setObjectName(name);
      QFont f("DejaVu Sans");
      f.setPointSizeF(kDesigned);
      w->setFont(f);
      layout->addWidget(w);
      return w;
    };
    add(new QLabel("Genus", this), "lb_Genus");
    add(new QLabel("Genus", this), "LB_Genus");
    add(new QLabel("Heading", this), "lblFormHeading");
    add(new QLabel("Head", this), "LBLFORMHEAD1");
    add(new QLineEdit(this), "TB_code");
    add(new QLineEdit(this), "plainBox");
    add(new QListWidget(this), "divsindx");
    add(new QComboBox(this), "cboKind");
    add(new QPushButton("Bold", this), "cmdFontBold");
    auto* fixed = add(new QLineEdit(this), "fixed");
    fixed->setFont(QFont("Courier New Bold", static_cast<int>(kDesigned)));
    // A container is not entered.
    auto* box = add(new QGroupBox(this), "Container1");
    auto* inBox = new QLineEdit(box);
    inBox->setObjectName("inside");
    (new QVBoxLayout(box))->addWidget(inBox);
    // A page frame: its pages and their controls are.
    auto* frame = static_cast<QTabWidget*>(add(new QTabWidget(this), "PageFrame1"));
    auto* page = new QWidget;
    page->setObjectName("Page1");
    frame->addTab(page, "First");
    auto* pageLayout = new QVBoxLayout(page);
    for (const char* n : {"lb_onpage", "LBLFORMHEADpage"}) {
      auto* l = new QLabel(n, page);
      l->setObjectName(n);
      l->setFont(QFont("DejaVu Sans", static_cast<int>(kDesigned)));
      pageLayout->addWidget(l);
    }
    auto* pageList = new QListWidget(page);
    pageList->setObjectName("pageList");
    pageLayout->addWidget(pageList);
    // An option group: its buttons are.
    auto* group = static_cast<QGroupBox*>(add(new QGroupBox(this), "OptionGroup1"));
    auto* groupLayout = new QVBoxLayout(group);
    for (const char* n : {"Option1", "lb_Option2"}) {
      auto* b = new QRadioButton(n, group);
      b->setObjectName(n);
      b->setFont(QFont("DejaVu Sans", static_cast<int>(kDesigned)));
      groupLayout->addWidget(b);
    }
  }
  QWidget* c(const char* name) const { return findChild<QWidget*>(name); }
  double size(const char* name) const { return c(name)->font().pointSizeF(); }
  QString family(const char* name) const { return c(name)->font().family(); }
};

struct Session {
  Garden garden;
  Harness h;
  explicit Session(const std::function<void(session::Store&)>& adjust) {
    start::applyHostVars(h.vars, start::defaultHostVars(), {garden.dataDir(), garden.programDir(), false});
    h.vars.set("pufontsize", 0);
    h.vars.set("puuserfont", "");
    h.vars.set("pufontbold", false);
    adjust(h.vars);
  }
  void scheme() {
    data::Row row{{"schemeno", Value::number(1)}};
    const int colours[4][3] = {{1, 1, 1}, {20, 40, 60}, {200, 100, 50}, {7, 8, 9}};
    for (int i = 0; i < 4; ++i)
      for (int c = 0; c < 3; ++c)
        row.emplace_back(std::string(1, "rgb"[c]) + std::to_string(i + 1), Value::number(colours[i][c]));
    garden.add("mycolors", row, true);
  }
};

const QColor kList(20, 40, 60), kHeading(200, 100, 50), kPage(7, 8, 9);

}  // namespace

TEST(FontRules, NamesDecideWhatKeepsItsDesign) {
  for (const char* n : {"_CBOFONTNAME1", "Fsizesx", "cmdFontBold", "Fsize"})
    EXPECT_TRUE(v6common::fontUntouched(n)) << n;
  for (const char* n : {"", "cmdFont2", "GENSindx"}) EXPECT_FALSE(v6common::fontUntouched(n)) << n;
  EXPECT_TRUE(v6common::keepsSize("lb_Genus", false));
  EXPECT_FALSE(v6common::keepsSize("LB_Genus", true));
  EXPECT_TRUE(v6common::keepsSize("lblformheadX", true));
  EXPECT_FALSE(v6common::keepsSize("LBLFORMHEADX", false));
  EXPECT_TRUE(v6common::keepsFontName("Courier New"));
  EXPECT_TRUE(v6common::keepsFontName("Courier New Bold"));
  EXPECT_FALSE(v6common::keepsFontName("Courier"));
  using v6common::SchemeColour;
  using ui::ControlKind;
  EXPECT_EQ(v6common::schemeColourFor(ControlKind::TextBox, "lblcolhead1"), SchemeColour::DisabledHeading);
  EXPECT_EQ(v6common::schemeColourFor(ControlKind::TextBox, "tb_x"), SchemeColour::DisabledHeading);
  EXPECT_EQ(v6common::schemeColourFor(ControlKind::Label, "TB_x"), SchemeColour::None);
  EXPECT_EQ(v6common::schemeColourFor(ControlKind::Label, "lb_Genus"), SchemeColour::HeadingBackground);
  EXPECT_EQ(v6common::schemeColourFor(ControlKind::ListBox, "anything"), SchemeColour::ListBackground);
}

TEST(Rescale, TheUsersFontFollowsTheNameRulesAtEachLevel) {
  Session s([](session::Store& v) {
    v.set("pufontsize", 14);
    v.set("puuserfont", "  DejaVu Serif  ");
    v.set("pufontbold", true);
  });
  Screen f(s.h.ctx);
  v6common::rescale(s.h.ctx, f);
  // Size and bold: not for lb_ anywhere, nor LBLFORMHEAD placed directly on
  // the screen; the chooser controls are left alone.
  for (const char* n : {"LB_Genus", "TB_code", "plainBox", "divsindx", "cboKind", "fixed",
                        "LBLFORMHEADpage", "Option1"}) {
    EXPECT_EQ(f.size(n), 14) << n;
    EXPECT_TRUE(f.c(n)->font().bold()) << n;
  }
  for (const char* n :
       {"lb_Genus", "lblFormHeading", "LBLFORMHEAD1", "cmdFontBold", "lb_onpage", "lb_Option2", "inside"})
    EXPECT_EQ(f.size(n), kDesigned) << n;
  // The name: everywhere the pass goes, but Courier New keeps its own.
  for (const char* n : {"lb_Genus", "LBLFORMHEAD1", "plainBox", "lb_onpage", "lb_Option2"})
    EXPECT_EQ(f.family(n), "DejaVu Serif") << n;
  EXPECT_EQ(f.family("fixed"), "Courier New Bold");
  EXPECT_EQ(f.family("cmdFontBold"), "DejaVu Sans");
  EXPECT_EQ(f.family("inside"), "DejaVu Sans");  // the container was not entered
  EXPECT_EQ(static_cast<QComboBox*>(f.c("cboKind"))->view()->font().family(), "DejaVu Serif");
  EXPECT_EQ(static_cast<QTabWidget*>(f.c("PageFrame1"))->tabBar()->font().pointSizeF(), 14);
  // The session's general font is as it was.
  EXPECT_EQ(s.h.vars.num("pufontsize"), 14);
  EXPECT_EQ(s.h.vars.text("puuserfont"), "  DejaVu Serif  ");
}

TEST(Rescale, ASizeAloneOrANameAloneChangesOnlyThat) {
  Session sized([](session::Store& v) { v.set("pufontsize", 13); });
  Screen a(sized.h.ctx);
  v6common::rescale(sized.h.ctx, a);
  EXPECT_EQ(a.size("plainBox"), 13);
  EXPECT_EQ(a.family("plainBox"), "DejaVu Sans");

  Session named([](session::Store& v) { v.set("puuserfont", "DejaVu Serif"); });
  Screen b(named.h.ctx);
  v6common::rescale(named.h.ctx, b);
  EXPECT_EQ(b.size("plainBox"), kDesigned);
  EXPECT_EQ(b.family("plainBox"), "DejaVu Serif");
}

TEST(Rescale, TheScreensOwnFontAppliesToItAloneAndABlankOneIsIgnored) {
  for (const char* own : {"DejaVu Serif", "   "}) {
    Session s([](session::Store& v) { v.set("pufontsize", 12); });
    s.garden.add("formposn",
                 {{"usercd", Value::number(1)},
                  {"formname", Value::text("KR619S03")},
                  {"userfont", Value::text(own)},
                  {"userfontsz", Value::number(16)},
                  {"userfontbo", Value::logical(true)}},
                 true);
    Screen f(s.h.ctx);
    v6common::rescale(s.h.ctx, f);
    bool applies = std::string(own) != "   ";
    EXPECT_EQ(f.size("plainBox"), applies ? 16 : 12) << own;
    EXPECT_EQ(f.c("plainBox")->font().bold(), applies) << own;
    EXPECT_EQ(f.family("plainBox"), applies ? "DejaVu Serif" : "DejaVu Sans") << own;
    EXPECT_EQ(s.h.vars.num("pufontsize"), 12);
    EXPECT_EQ(s.h.vars.text("puuserfont"), "");
    EXPECT_FALSE(s.h.vars.logical("pufontbold"));
  }
}

TEST(Rescale, ColoursOfSchemeOneGoWithTheFontPassOnly) {
  struct Case {
    double size;
    bool scheme;
    bool coloured;
  };
  for (Case c : {Case{12, true, true}, Case{12, false, false}, Case{0, true, false}}) {
    Session s([&](session::Store& v) {
      v.set("pufontsize", c.size);
      v.set("pudocolors", true);
    });
    if (c.scheme) s.scheme();
    Screen f(s.h.ctx);
    Screen designed(s.h.ctx);
    v6common::rescale(s.h.ctx, f);
    auto colour = [&](Screen& sc, const char* n, QPalette::ColorGroup g, QPalette::ColorRole r) {
      return sc.c(n)->palette().color(g, r);
    };
    auto expect = [&](const char* n, QPalette::ColorGroup g, QPalette::ColorRole r, const QColor& want) {
      EXPECT_EQ(colour(f, n, g, r), c.coloured ? want : colour(designed, n, g, r)) << n << " " << c.size;
    };
    expect("divsindx", QPalette::Active, QPalette::Base, kList);
    expect("TB_code", QPalette::Disabled, QPalette::Base, kHeading);
    expect("lb_Genus", QPalette::Active, QPalette::Window, kHeading);
    expect("LB_Genus", QPalette::Active, QPalette::Window, kHeading);
    expect("pageList", QPalette::Active, QPalette::Base, kList);
    expect("Page1", QPalette::Active, QPalette::Window, kPage);
    // Not heading boxes: as designed.
    EXPECT_EQ(colour(f, "plainBox", QPalette::Disabled, QPalette::Base),
              colour(designed, "plainBox", QPalette::Disabled, QPalette::Base));
    EXPECT_EQ(colour(f, "inside", QPalette::Active, QPalette::Base),
              colour(designed, "inside", QPalette::Active, QPalette::Base));
  }
}

TEST(Rescale, ControlsThatScrollAreTheScreensOwnAtFontSize14InASmallDesktop) {
  // A screen with a scroll area of its own, fitted into a desktop too
  // small for it, so that all its controls scroll as well.
  Session s([](session::Store& v) {
    v.set("pufontsize", 14);
    v.set("pudocolors", true);
  });
  s.scheme();
  Screen f(s.h.ctx);
  auto* strip = new QScrollArea(&f);
  strip->setObjectName("strip");
  strip->setWidgetResizable(true);
  auto* contents = new QWidget;
  auto* contentsLayout = new QVBoxLayout(contents);
  auto put = [&](QWidget* w, const char* name) {
    w->setObjectName(name);
    w->setFont(QFont("DejaVu Sans", static_cast<int>(kDesigned)));
    contentsLayout->addWidget(w);
  };
  put(new QLineEdit(contents), "scrolledBox");
  put(new QLineEdit(contents), "TB_scrolled");
  put(new QListWidget(contents), "scrolledList");
  put(new QLabel("Name", contents), "lb_scrolled");
  put(new QLabel("Head", contents), "LBLFORMHEADscrolled");
  auto* box = new QGroupBox(contents);
  box->setObjectName("scrolledContainer");
  auto* inBox = new QLineEdit(box);
  inBox->setObjectName("insideScrolled");
  inBox->setFont(QFont("DejaVu Sans", static_cast<int>(kDesigned)));
  (new QVBoxLayout(box))->addWidget(inBox);
  contentsLayout->addWidget(box);
  strip->setWidget(contents);
  f.layout()->addWidget(strip);
  ASSERT_EQ(ui::fitInto(f, QSize(260, 200)), ui::Fit::Scrolled);
  ASSERT_NE(ui::scrolledContents(&f), nullptr);
  v6common::rescale(s.h.ctx, f);
  // As if placed directly on the screen: the user's size, the heading and
  // lb_ rules of that level, the scheme's colours; a container still not
  // entered.
  for (const char* n : {"plainBox", "TB_code", "scrolledBox", "TB_scrolled", "scrolledList", "Option1"})
    EXPECT_EQ(f.size(n), 14) << n;
  for (const char* n : {"lb_Genus", "LBLFORMHEAD1", "lb_scrolled", "LBLFORMHEADscrolled", "inside", "insideScrolled"})
    EXPECT_EQ(f.size(n), kDesigned) << n;
  EXPECT_EQ(f.c("scrolledList")->palette().color(QPalette::Active, QPalette::Base), kList);
  EXPECT_EQ(f.c("TB_scrolled")->palette().color(QPalette::Disabled, QPalette::Base), kHeading);
  EXPECT_EQ(f.c("lb_scrolled")->palette().color(QPalette::Active, QPalette::Window), kHeading);
  EXPECT_EQ(f.c("divsindx")->palette().color(QPalette::Active, QPalette::Base), kList);
}

TEST(Rescale, NothingHappensWhenTheUsersTablesMayNotBeUsed) {
  Session s([](session::Store& v) {
    v.set("pucanusefiles", false);
    v.set("pufontsize", 20);
  });
  Screen f(s.h.ctx);
  v6common::rescale(s.h.ctx, f);
  EXPECT_EQ(f.size("plainBox"), kDesigned);
}
