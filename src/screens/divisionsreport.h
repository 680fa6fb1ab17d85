// Printing the divisions of a genus with report kr019r01: the steps the
// divisions screen's DoPrint runs, and the same report written to a PDF
// file for the command line.
#pragma once

#include <QString>
#include <cstddef>
#include <vector>

#include "data/divisionlist/divisionlist.h"
#include "ui/context.h"

namespace ui { class ReportWriter; }

namespace kr619 {

// printx: 1 preview, 2 print.
constexpr int kPreview = 1;
constexpr int kPrint = 2;

struct DivisionsPrint {
  enum Status {
    Printed,         // the report was previewed or printed
    NothingToPrint,  // the list is the "None" row ("Nothing to print" shown)
    NoRows,          // every listed node lacked its companion row
  } status = NothingToPrint;
  size_t rows = 0;     // rows of workfile
  size_t missing = 0;  // nodes without a companion row, one message each
};

// Builds `workfile` from `rows` (the list as the screen shows it) and runs
// the report on it through `writer`: a preview when `printx` is 1, the
// printer when it is 2. Warnings go through the context's prompter, one
// per node whose companion row is missing. The heading shows the session
// variable `genus` and today's date in the session's date format.
DivisionsPrint printDivisions(ui::Context& ctx, const std::vector<data::DivRow>& rows, int printx,
                              ui::ReportWriter& writer);

struct DivisionsPdf {
  enum Status {
    Written,         // the PDF file holds the report
    GenusNotFound,   // no genus of that name (or code) in gendata
    NothingToPrint,  // the genus has no hierarchy
    NoRows,          // every node lacked its companion row
  } status = GenusNotFound;
  QString genus;       // the genus's display text
  size_t rows = 0;
  size_t missing = 0;
};

// kr619 --print-divisions GENUS --pdf FILE: finds the genus in `gendata` by
// its name (ignoring case and surrounding blanks; failing that, by its code
// when `genus` is a whole number), sets `genuscd` and `genus` as the genus
// list does, builds the list as the divisions screen does and writes the
// same report into `pdfPath`. Opens `genstru`, `gendata` and `specdata`
// from the data folder (`fipath`) when they are not open, and closes those
// it opened. The PDF is an output file (ui::writeReportPdf): a target it
// may not replace raises xbase::Error 1705, a failed write 1105.
DivisionsPdf writeDivisionsPdf(ui::Context& ctx, const QString& genus, const QString& pdfPath);

}  // namespace kr619
