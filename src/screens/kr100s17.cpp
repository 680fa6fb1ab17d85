/*
 * Fills a list from the source table and, on a choice, seeks the chosen source in that table, with
 * chosen_ recording that this succeeded. The opening and the three order buttons all go through
 * order(), which marks the button, reloads bm_ and refills the list from it. The button fonts rest
 * on the user's size plus fontStep_, which is measured after the first fill, so emphasise() runs
 * again at the first show.
 */
#include "screens/kr100s17.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "screens/screenratio.h"
#include "ui/accessible.h"
#include "ui/controls.h"
#include "ui/dispatcher.h"
#include "ui/lists.h"
#include "ui/named.h"
#include "ui/prompter.h"
#include "ui/vars.h"

namespace kr100 {

KR100S17::KR100S17(ui::Context& ctx, QWidget* parent) : ui::Form(ctx, "KR100S17", parent) { build(); }

void KR100S17::build() {
  setWindowTitle(kCaption);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ui::label("Label1", "Double click on a line to select", this));
  list_ = ui::named(new QListWidget(this), "BMindx");
  list_->setMinimumSize(820, 320);
  list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  ui::describe(list_, "Reference sources", "Enter or a double click chooses the source");
  layout->addWidget(list_, 1);
  auto* orders = new QHBoxLayout;
  book_ = ui::button("BOOKordr", "Ref", this);
  author_ = ui::button("AUTHORordr", "Author", this);
  title_ = ui::button("TITLEordr", "Title", this);
  for (QPushButton* b : {book_, author_, title_}) orders->addWidget(b);
  orders->addStretch();
  layout->addLayout(orders);
  addFootRow(layout, {});

  connectHandler(book_, &QPushButton::clicked, "BOOKordr.Click", [this] { order('B'); });
  connectHandler(author_, &QPushButton::clicked, "AUTHORordr.Click", [this] { order('A'); });
  connectHandler(title_, &QPushButton::clicked, "TITLEordr.Click", [this] { order('T'); });
  connectHandler(list_, &QListWidget::itemDoubleClicked, "BMindx.DblClick", &KR100S17::doubleClick);
  connectHandler(ui::ControlEvents::of(list_), &ui::ControlEvents::enterPressed, "BMindx.KeyPress",
                 &KR100S17::doubleClick);
}

// Any letter but 'B' or 'A' gives the title button, matching the fallback to title order in
// order().
QPushButton* KR100S17::orderButton(char sortx) const {
  return sortx == 'B' ? book_ : sortx == 'A' ? author_ : title_;
}

void KR100S17::emphasise() {
  // 10 and 9 points on the designed font of 9; on a general font size of
  // the user's, one point more and that size, so the order stays readable.
  double userSize = ui::vars::number(ctx().vars, "pufontsize");
  // With pufontsize 12 and a fontStep_ of 2, plain buttons get 14 points and the one in force 15;
  // a size of 0 counts as 9. Without fontStep_ the next change of order would undo the
  // enlargement.
  const double plain = (userSize > 0 ? userSize : 9) + fontStep_;  // with what the enlargement added
  for (char c : {'B', 'A', 'T'}) {
    QPushButton* b = orderButton(c);
    const bool on = c == sortx_;
    QFont f = b->font();
    f.setPointSizeF(on ? plain + 1 : plain);
    f.setBold(on);
    b->setFont(f);
    b->setStyleSheet(on ? "color: blue;" : "color: black;");
    b->setAccessibleDescription(on ? "The order in force" : QString());
  }
}

void KR100S17::order(char sortx) {
  sortx_ = sortx;
  emphasise();
  UI_STEP("SCAN artsourc; ASORT(bm)");
  // bm_ and the list rows must stay in the same order, since doubleClick() finds the source by
  // position alone.
  bm_ = data::sourceList(ctx().data, sortx == 'B'   ? data::SourceOrder::Number
                                     : sortx == 'A' ? data::SourceOrder::Author
                                                    : data::SourceOrder::Title);
  list_->clear();
  for (const data::SourceRow& r : bm_) list_->addItem(QString::fromStdString(r.display));
  // Once: a later filling would grow the fonts again whenever the window
  // is narrower than the screen (its remembered size, or the user's).
  if (!enlargeTried_) {
    enlargeTried_ = true;
    // The title button is the gauge: if it grows from 10 to 12 points, later calls of emphasise()
    // add 2.
    const double before = title_->font().pointSizeF();
    if (enlargeForScreen(*this)) fontStep_ = title_->font().pointSizeF() - before;
  }
}

void KR100S17::onInit() {
  order('T');
  list_->setCurrentRow(0);
  list_->setFocus();
}

void KR100S17::setVisible(bool visible) {
  if (visible && !shown_) {
    shown_ = true;
    emphasise();
  }
  ui::Form::setVisible(visible);
}

void KR100S17::doubleClick() {
  const int row = ui::selectedRow(list_);
  // Rows count from 1 here: row 3 reads bm_[2], and 0 or less means nothing to choose.
  if (row <= 0 || row > static_cast<int>(bm_.size())) return;
  const data::SourceRow& r = bm_[row - 1];
  if (r.none) return;
  UI_STEP("SEEK artsourc ORDER bookmagno");
  // A failed seek leaves chosen_ false and the window open, so another row can be tried.
  if (!data::seekSource(ctx().data, r.source.bookmagno)) {
    ctx().prompter.status("ERROR:- Original record not found", ui::StatusMode::TimedOrKey, 1000);
    return;
  }
  chosen_ = true;
  close();
}

ui::Form* makeKR100S17(ui::Context& ctx, QWidget* parent, const QVariantList&) { return new KR100S17(ctx, parent); }

}  // namespace kr100
