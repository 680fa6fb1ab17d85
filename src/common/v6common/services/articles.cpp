/*
 * Builds the rows of an article list in two sections, first the current plant's links, then those
 * of its genus. The plant record is read once at the start; the link table is then walked twice,
 * under its plant order and under its genus order. For each link the article is sought by number
 * and its source by the article's `bookmagno`, and the records this leaves current supply the
 * row's text. Both sections write to one growing list, so the first must be complete before the
 * second is begun.
 */
#include "common/v6common/services/articles.h"

#include "data/folders.h"
#include "data/tableuse.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace v6common {

namespace {

// A whole number right-aligned in `width` characters; stars when it does
// not fit, as the suite's reports print an overflow.
QString str(double n, int width) {
  // The cast drops any fraction. In a width of 4, 12 becomes two blanks and "12", while 12345
  // becomes "****".
  QString s = QString::number(static_cast<long long>(n));
  return s.size() > width ? QString(width, '*') : s.rightJustified(width, ' ');
}

QString text(const xbase::WorkArea& wa, const char* field) {
  if (wa.eof()) return {};
  return QString::fromStdString(wa.get(field).str());
}

double num(const xbase::WorkArea& wa, const char* field) { return wa.eof() ? 0 : wa.get(field).num(); }

// Adds its rows at the end of the shared list, so an earlier section can take no more articles
// once a later one exists. The placeholder is kept as an index because growing the vector may move
// its rows. In an empty list the headings take 0 to 2 and the placeholder 3.
struct Section {
  std::vector<ArticleRow>& rows;
  size_t placeholder;  // the "There are no articles" row, replaced by the first article
  bool any = false;
  Section(std::vector<ArticleRow>& r, const char* heading, const char* none) : rows(r) {
    rows.push_back({QString(100, '-')});
    rows.push_back({heading});
    rows.push_back({QString(30, '-')});
    placeholder = rows.size();
    rows.push_back({none});
  }
  void add(ArticleRow row) {
    if (!any) rows[placeholder] = std::move(row);
    else rows.push_back(std::move(row));
    any = true;
  }
};

}  // namespace

// Issue and page numbers keep their padding: "M" with 1998, 5 and page 12 gives " (Magazine)
// Issue:-1998/ 5  Page   12". Only the book page is trimmed.
QString articleText(const QString& artde, const QString& bookormag, double pageno, double issueyy, double issuemm,
                    const QString& abrcode) {
  QString source;
  if (bookormag == "B")
    source = " (Book) Page:- " + str(pageno, 10).trimmed();
  else if (bookormag == "M")
    source = " (Magazine) Issue:-" + str(issueyy, 4) + "/" + str(issuemm, 2) + "  Page " + str(pageno, 4);
  else
    source = " (Other)";
  return artde + source + " " + abrcode;
}

std::vector<ArticleRow> fillARTS(ui::Context& ctx) {
  xbase::WorkArea& plants = ctx.data.area("plants");
  double plantno = num(plants, "plantno");
  QString genus = text(plants, "genus");

  std::filesystem::path folder = data::dataFolder(ctx.vars);
  data::TableUse links(ctx.data, folder, "artap1");
  data::TableUse articles(ctx.data, folder, "articles", data::WhenMissing::Fail, "artno");
  data::TableUse sources(ctx.data, folder, "artsourc", data::WhenMissing::Fail, "bookmagno");

  // The article of the current link, or false when it is missing.
  auto articleOf = [&](ArticleRow& row) {
    // Returning before `row` is filled lets the callers drop a link whose article is gone.
    if (!articles->seek(xbase::Value::number(links->get("artno").num()), true)) return false;
    bool hasSource = sources->seek(xbase::Value::number(articles->get("bookmagno").num()), true);
    row.text = articleText(text(*articles, "artde"), hasSource ? text(*sources, "bookormag") : QString(),
                           num(*articles, "pageno"), num(*articles, "issueyy"), num(*articles, "issuemm"),
                           hasSource ? text(*sources, "abrcode") : QString());
    row.recno = articles->recno();
    return true;
  };

  std::vector<ArticleRow> rows;
  Section plant(rows, "Articles linked to this Plant", "There are no articles for this plant");
  links->setOrder("plantno");
  if (links->seek(xbase::Value::number(plantno), true)) {
    for (; !links->eof() && links->get("plantno").num() == plantno; links->skip()) {
      ArticleRow row;
      if (articleOf(row)) plant.add(row);
    }
  }

  Section ofGenus(rows, "Articles linked to this Genus", "There are no articles linked to this Genus");
  links->setOrder("genus");
  QString want = genus.trimmed().toUpper();
  // A blank genus must not get this far, since every text starts with an empty one and the loop
  // below would accept all links that follow.
  if (!want.isEmpty() && links.seekKey(genus.toStdString())) {
    for (; !links->eof() && text(*links, "genus").trimmed().toUpper().startsWith(want); links->skip()) {
      ArticleRow row;
      if (articleOf(row)) ofGenus.add(row);
    }
  }
  return rows;
}

}  // namespace v6common
