// The two note reports: KR004R04, a note with its heading, mode and colour
// from `workfile` (`plname`, `datamode`, `colour`, `artnotes`), and
// surfbord, the surf board's text from `prtsurf` (`surfdata`). The text is
// wrapped at word boundaries and carried over as many pages as it needs,
// each page with its number at the foot.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "ui/reportwriter.h"

class QPaintDevice;

namespace kr100 {

class NotesReport : public ui::Report {
 public:
  enum Kind { kNotes, kSurfBoard };
  explicit NotesReport(Kind kind) : kind_(kind) {}

  QString name() const override { return kind_ == kNotes ? "KR004R04" : "surfbord"; }
  int render(QPainter& painter, QPagedPaintDevice& device, xbase::WorkArea& table) const override;

 private:
  Kind kind_;
};

}  // namespace kr100
