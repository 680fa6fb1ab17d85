#include "common/krprocs/errormap.h"
#include "xbase/error.h"

namespace krprocs {

int trapNumber(int errnum) {
  switch (errnum) {
    case xbase::kFileLocked:
    case xbase::kRecordLocked: return xbase::kFileInUse;
    case xbase::kErrorReading: return xbase::kDeviceNotReady;
    default: return errnum;
  }
}

int fileErrorNumber(QFileDevice::FileError error, bool writing, bool exists) {
  switch (error) {
    case QFileDevice::NoError: return 0;
    case QFileDevice::OpenError:
      // A file that is there but cannot be opened is refused to us.
      return (!exists && !writing) ? xbase::kFileNotFound : xbase::kAccessDenied;
    case QFileDevice::PermissionsError: return xbase::kAccessDenied;
    case QFileDevice::ReadError: return xbase::kDeviceNotReady;
    case QFileDevice::WriteError:
    case QFileDevice::ResourceError:
    case QFileDevice::ResizeError: return xbase::kErrorWriting;
    case QFileDevice::RemoveError:
    case QFileDevice::RenameError:
    case QFileDevice::CopyError: return exists ? xbase::kAccessDenied : xbase::kFileNotFound;
    case QFileDevice::PositionError:
    case QFileDevice::FatalError:
    case QFileDevice::AbortError:
    case QFileDevice::TimeOutError:
    case QFileDevice::UnspecifiedError: break;
  }
  return writing ? xbase::kErrorWriting : xbase::kDeviceNotReady;
}

int processErrorNumber(QProcess::ProcessError error, bool programExists) {
  switch (error) {
    case QProcess::FailedToStart: return programExists ? xbase::kAccessDenied : xbase::kFileNotFound;
    case QProcess::ReadError:
    case QProcess::WriteError: return xbase::kDeviceNotReady;
    case QProcess::Crashed:
    case QProcess::Timedout:
    case QProcess::UnknownError: break;
  }
  return xbase::kUnexpected;
}

}  // namespace krprocs
