// The list of articles linked to the current plant and to its genus, as a
// plant screen shows it in its `arts` list.
#pragma once

#include <QString>
#include <vector>

#include "ui/context.h"

namespace v6common {

struct ArticleRow {
  QString text;
  double recno = 0;  // the article's record in `articles`; 0 on a heading row
  double third = 0;  // always 0
};

// For the current record of `plants`: a heading and the plant's articles
// (from `artap1` by `plantno`), then a heading and the genus's articles
// (by `genus`), each section with its "There are no articles" row while it
// has none. Links to a missing article are left out.
std::vector<ArticleRow> fillARTS(ui::Context& ctx);

// The text of an article row for the current records of `articles` and of
// its source in `artsourc` (`bookormag` blank when it has none).
QString articleText(const QString& artde, const QString& bookormag, double pageno, double issueyy, double issuemm,
                    const QString& abrcode);

}  // namespace v6common
