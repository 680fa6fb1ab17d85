// Report kr019r01: the classification hierarchy of a genus with each node's
// notes, laid out on pages. What it prints (the heading's genus and date,
// a line per row of the working table `workfile`) comes from
// data/divisionlist/reportpage.h; this file only places it.
//
// Each page carries a heading with the genus and the date and a footer
// with the page number. A node's text is indented by its level and set in
// bold; its notes follow beneath it, indented a little further, wrapped at
// word boundaries and carried over page breaks line by line, so notes
// longer than a page go on over as many pages as they need. A node is not
// left alone at the foot of a page when its notes begin on the next.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "data/divisionlist/reportpage.h"
#include "ui/reportwriter.h"

class QPaintDevice;

namespace kr619 {

class KR019R01 : public ui::Report {
 public:
  explicit KR019R01(const data::ReportHeading& heading);

  static constexpr const char* kName = "kr019r01";
  static constexpr const char* kTitle = "Plant Divisions, Categories and Groups";

  QString name() const override { return kName; }
  QString subject() const override { return "divisions of " + genus_.trimmed(); }
  int render(QPainter& painter, QPagedPaintDevice& device, xbase::WorkArea& workfile) const override;

  // One line of text placed on a page, in device coordinates.
  struct Placed {
    QString text;
    double x = 0;
    double y = 0;  // top of the line
    bool node = false;
  };
  using Page = std::vector<Placed>;
  // The body of every page, as render paints it.
  std::vector<Page> layout(QPaintDevice& device, const std::vector<data::ReportLine>& lines) const;

  // The heading's second line.
  QString genusLine() const { return "Genus:- " + genus_; }

 private:
  QString genus_;
  QString date_;
};

}  // namespace kr619
