// The reference source list: its three orders, the emphasised order button,
// the number's display, and the double-click that leaves the table on the
// chosen source.
#include <gtest/gtest.h>

#include <QListWidget>
#include <memory>

#include "common/v6common/framework/screenhooks.h"
#include "screens/kr100s17.h"
#include "screens/kr619startend.h"
#include "start/hostsession.h"
#include "support/fakescreens.h"
#include "support/garden.h"
#include "support/largescreen.h"
#include "xbase/datasession.h"

using testsupport::Garden;
using testsupport::Harness;
using xbase::Value;

namespace {

struct Session {
  Garden g;
  Harness h;
  explicit Session(bool sources = true) {
    if (sources) {
      add(10, "Marsh, E.", "Clematis");
      add(2, "alpine club", "Alpines");
      add(12345, "Brown, T.", "roses");
      add(3, "Zeller, K.", "Borders");
    }
    start::applyHostVars(h.vars, start::defaultHostVars(), {g.dataDir(), g.programDir(), false});
    kr619::prepareSession(h.ctx, [this](const ui::TrapInput& in) { h.trapped.push_back(in); });
  }
  ~Session() {
    for (const auto& t : h.trapped) ADD_FAILURE() << "trapped: " << t.message.toStdString();
  }
  void add(double no, const char* author, const char* title) {
    g.add("artsourc", {{"bookmagno", Value::number(no)}, {"author", Value::text(author)}, {"title", Value::text(title)}});
  }
  std::unique_ptr<kr100::KR100S17> open() {
    std::unique_ptr<kr100::KR100S17> s(static_cast<kr100::KR100S17*>(kr100::makeKR100S17(h.ctx, nullptr, {})));
    EXPECT_TRUE(s->start());
    s->activated();
    return s;
  }
  int closes() const { return static_cast<int>(h.hooks.calls.count("resizform KR100S17 C")); }
};

std::vector<double> numbers(const kr100::KR100S17& s) {
  std::vector<double> out;
  for (const auto& r : s.bm()) out.push_back(r.source.bookmagno);
  return out;
}

}  // namespace

TEST(KR100S17, OpensInTitleOrderAndEachButtonOrdersAndIsEmphasised) {
  Session ses;
  auto s = ses.open();
  EXPECT_EQ(s->windowTitle(), "KR100S17 - Reference Sources");
  EXPECT_EQ(s->sortx(), 'T');
  // Texts by their character codes: capitals before lower case.
  EXPECT_EQ(numbers(*s), (std::vector<double>{2, 3, 10, 12345}));
  EXPECT_EQ(s->list()->currentRow(), 0);
  EXPECT_EQ(s->list()->count(), 4);
  struct Case {
    char sortx;
    std::vector<double> order;
  } cases[] = {{'B', {2, 3, 10, 12345}}, {'A', {12345, 10, 3, 2}}, {'T', {2, 3, 10, 12345}}};
  for (const Case& c : cases) {
    s->orderButton(c.sortx)->click();
    EXPECT_EQ(s->sortx(), c.sortx);
    EXPECT_EQ(numbers(*s), c.order) << c.sortx;
    for (char o : {'B', 'A', 'T'}) {
      QFont f = s->orderButton(o)->font();
      EXPECT_EQ(f.bold(), o == c.sortx);
      EXPECT_EQ(f.pointSize(), o == c.sortx ? 10 : 9);
      EXPECT_EQ(s->orderButton(o)->styleSheet(), o == c.sortx ? "color: blue;" : "color: black;");
    }
  }
  // The display: the number in four places, author and title as stored.
  s->orderButton('B')->click();
  EXPECT_EQ(s->list()->item(0)->text(),
            "   2 " + QString("alpine club").leftJustified(40) + " " + QString("Alpines").leftJustified(60));
  EXPECT_EQ(s->list()->item(3)->text().left(6), "**** B");
  EXPECT_EQ(s->bm()[3].source.bookmagno, 12345);
}

TEST(KR100S17, DoubleClickLeavesTheTableOnTheChosenSource) {
  Session ses;
  auto s = ses.open();
  s->orderButton('B')->click();
  s->list()->setCurrentRow(3);
  s->doubleClick();
  EXPECT_TRUE(s->chosen());
  EXPECT_EQ(ses.closes(), 1);
  xbase::WorkArea& a = ses.h.data.area("artsourc");
  ASSERT_FALSE(a.eof());
  EXPECT_EQ(a.get("bookmagno").num(), 12345);

  // A source deleted by another user meanwhile: a notice, the list stays.
  Session gone;
  auto g = gone.open();
  g->list()->setCurrentRow(0);  // source 2
  xbase::WorkArea& ga = gone.h.data.area("artsourc");
  for (ga.goTop(); !ga.eof(); ga.skip())
    if (ga.get("bookmagno").num() == 2) ga.deleteRecord();
  g->doubleClick();
  EXPECT_FALSE(g->chosen());
  EXPECT_EQ(gone.closes(), 0);
  EXPECT_EQ(gone.h.prompter.statuses(), std::vector<QString>{"ERROR:- Original record not found"});
  EXPECT_EQ(g->list()->count(), 4);
}

TEST(KR100S17, AnEmptyTableShowsNoneAndItsDoubleClickDoesNothing) {
  Session ses(false);
  auto s = ses.open();
  ASSERT_EQ(s->list()->count(), 1);
  EXPECT_EQ(s->list()->item(0)->text(), "None");
  s->doubleClick();
  EXPECT_FALSE(s->chosen());
  EXPECT_EQ(ses.closes(), 0);
  EXPECT_TRUE(ses.h.prompter.shown().empty());
  // Quit leaves the table past its end: no source to read.
  s->closeClick();
  EXPECT_EQ(ses.closes(), 1);
  EXPECT_TRUE(ses.h.data.area("artsourc").eof());
}

// On a screen twice the design size, with the host asking for it, the list
// fills the screen at its first filling with its fonts grown by addtofont;
// a later order neither grows them again nor drops the order buttons'
// share, even after the window was made smaller.
TEST(KR100S17, ALargeScreenIsFilledOnceWhenTheHostAsks) {
  if (!testsupport::onScreenOf(1600, 1100)) return;
  Session plain;
  for (const char* name : {"useResize", "scrwidth", "addtofont"}) plain.h.vars.release(name);
  auto p = plain.open();
  const double listFont = p->list()->font().pointSizeF();
  const QSize plainSize = p->size();
  ASSERT_LT(plainSize.width(), 2 * 765);

  Session ses;
  ses.h.vars.set("scrwidth", 2 * 765);
  ses.h.vars.set("scrheight", 2 * 484);
  ses.h.vars.set("addtofont", 2);
  ses.h.vars.set("useResize", true);
  auto s = ses.open();
  EXPECT_EQ(s->geometry(), QRect(0, 0, 2 * 765, 2 * 484));
  EXPECT_EQ(s->list()->font().pointSizeF(), listFont + 2);
  auto sizes = [&] {
    return std::vector<double>{s->orderButton('T')->font().pointSizeF(), s->orderButton('B')->font().pointSizeF()};
  };
  EXPECT_EQ(sizes(), (std::vector<double>{12, 11}));
  s->resize(plainSize);
  s->orderButton('B')->click();
  EXPECT_EQ(s->size(), plainSize);
  EXPECT_EQ(s->list()->font().pointSizeF(), listFont + 2);
  EXPECT_EQ(sizes(), (std::vector<double>{11, 12}));
  EXPECT_EQ(s->list()->count(), 4);

  // useResize false: the list opens as designed.
  Session off;
  off.h.vars.set("scrwidth", 2 * 765);
  off.h.vars.set("addtofont", 2);
  off.h.vars.set("useResize", false);
  auto o = off.open();
  EXPECT_EQ(o->size(), plainSize);
  EXPECT_EQ(o->list()->font().pointSizeF(), listFont);
}

// The user's general font is applied after the list is built: the order in
// force is still the one emphasised when the window shows, on the user's
// size.
TEST(KR100S17, TheOrderInForceStaysEmphasisedOnTheUsersFont) {
  struct Case {
    double size;
    double plain;
  } cases[] = {{9, 9}, {14, 14}};
  for (const Case& c : cases) {
    Session ses;
    v6common::ScreenHooks hooks;
    ui::Context ctx{ses.h.vars, ses.h.data, ses.h.prompter, ses.h.opener, ses.h.dispatcher, hooks};
    ses.h.vars.set("pufontsize", c.size);
    ses.h.vars.set("pucanusefiles", true);
    kr100::KR100S17 s(ctx, nullptr);
    ASSERT_TRUE(s.start());
    EXPECT_EQ(s.list()->font().pointSizeF(), c.size);  // the user's font is in
    s.show();
    for (char o : {'B', 'A', 'T'}) {
      QFont f = s.orderButton(o)->font();
      EXPECT_EQ(f.bold(), o == 'T') << c.size << o;
      EXPECT_EQ(f.pointSizeF(), o == 'T' ? c.plain + 1 : c.plain) << c.size << o;
    }
    s.orderButton('A')->click();
    EXPECT_TRUE(s.orderButton('A')->font().bold());
    EXPECT_EQ(s.orderButton('A')->font().pointSizeF(), c.plain + 1);
    s.close();
  }
}
