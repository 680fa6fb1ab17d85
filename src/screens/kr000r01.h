// Report KR000R01, the printed help text: from the one row of `printtop`,
// its heading (`helptopic`, "Help Content for screen:-" and the screen's
// name) in bold, then the text (`helpdets`) wrapped to the page, going on
// over as many pages as it needs, with the page number at the foot.
#pragma once

#include "ui/reportwriter.h"

namespace kr000 {

class KR000R01 : public ui::Report {
 public:
  static constexpr const char* kName = "KR000R01";
  QString name() const override { return kName; }
  QString subject() const override { return "help text"; }
  int render(QPainter& painter, QPagedPaintDevice& device, xbase::WorkArea& printtop) const override;
};

}  // namespace kr000
