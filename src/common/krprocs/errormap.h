// The translation of the platform's failures onto the program's run-time
// error numbers (xbase/error.h): what the engine reports under numbers of
// its own, and what Qt reports through its status codes.
#pragma once

#include <QFileDevice>
#include <QProcess>

namespace krprocs {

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
