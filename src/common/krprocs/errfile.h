// The error log `errfile`: one row per logged error, in the program folder,
// opened shared by its bare name and closed again after each row.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <string>

#include "ui/dispatcher.h"

namespace krprocs {

// Texts of the message and the failing statement are kept to this length.
constexpr int kErrorTextLength = 100;

struct ErrorRow {
  QString program;
  int errnum = 0;
  QString ermesage;
  int linenumb = 0;
  QString progcode;
  QString progproc;
  int32_t errdate = 0;  // Julian day number
  QString errtime;      // "hh:mm:ss", 24-hour clock
};

// The row for a trapped error at `when`, its message and statement cut to
// their first 100 characters.
ErrorRow errorRow(const ui::TrapInput& in, const QDateTime& when);

// Appends `row` to `errfile` in `folder`, creating the table when it is
// missing. Texts longer than their field are cut to fit. Throws
// xbase::Error (or std::exception) when the log cannot be opened or
// written; the table is closed again either way.
void appendErrorRow(const std::filesystem::path& folder, const ErrorRow& row);

// A line for the standard error stream saying that `row` could not be
// logged and why, so that the error is not lost.
std::string unloggedReport(const ErrorRow& row, const std::filesystem::path& folder, const std::string& why);

}  // namespace krprocs
