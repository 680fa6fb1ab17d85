// The run-time error numbers the traps explain, and the translation of the
// platform's other failures onto them. The engine raises most of these
// numbers itself (xbase/error.h); what it reports under numbers of its own,
// and what Qt reports through its status codes, is translated here.
#pragma once

#include <QFileDevice>
#include <QProcess>

#include "ui/errornumbers.h"
#include "xbase/error.h"

namespace krprocs {

constexpr int kFileNotFound = xbase::kFileNotFound;        // 1
constexpr int kFileInUse = xbase::kFileInUse;              // 3
constexpr int kIndexProblem = xbase::kRecordOutOfRange;    // 5
constexpr int kAliasNotFound = xbase::kAliasNotFound;      // 13
constexpr int kNotATable = xbase::kNotATable;              // 15
constexpr int kIndexMismatch = xbase::kIndexMismatch;      // 19
constexpr int kNotOrdered = xbase::kNotOrdered;            // 26
constexpr int kMemoInvalid = xbase::kMemoInvalid;          // 41
constexpr int kReadOnlyMedia = xbase::kReadOnlyMedia;      // 111
constexpr int kIndexCorrupt = xbase::kIndexCorrupt;        // 114
constexpr int kPrinterNotReady = ui::kPrinterNotReady;     // 125
constexpr int kInvalidPath = xbase::kInvalidPath;          // 202
constexpr int kDeviceNotReady = xbase::kDeviceNotReady;    // 1002
constexpr int kErrorWriting = xbase::kErrorWriting;        // 1105
constexpr int kEmailNotSent = 1429;
constexpr int kAccessDenied = xbase::kAccessDenied;        // 1705
constexpr int kCdxNotFound = xbase::kCdxNotFound;          // 1707
constexpr int kHyperlinkError = 1881;
constexpr int kNotSupported = xbase::kNotSupported;        // 1943

// The number a trap works with for an error raised as `errnum`: a lock
// another program holds (on the file or on a record) is a file in use, and
// a failed read is an I/O failure of the device. Every other number is
// passed on unchanged.
int trapNumber(int errnum);

// The number for a failed QFile operation. `writing` tells a failed write
// from a failed read; `exists` whether the file was there (an open that
// fails on a missing file is "file does not exist").
int fileErrorNumber(QFileDevice::FileError error, bool writing, bool exists);

// The number for a program that could not be started: missing program
// file, or one that may not be run.
int processErrorNumber(QProcess::ProcessError error, bool programExists);

}  // namespace krprocs
