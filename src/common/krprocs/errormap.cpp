#include "common/krprocs/errormap.h"

namespace krprocs {

int trapNumber(int errnum) {
  switch (errnum) {
    case xbase::kFileLocked:
    case xbase::kRecordLocked: return kFileInUse;
    case xbase::kErrorReading: return kDeviceNotReady;
    default: return errnum;
  }
}

int fileErrorNumber(QFileDevice::FileError error, bool writing, bool exists) {
  switch (error) {
    case QFileDevice::NoError: return 0;
    case QFileDevice::OpenError:
      // A file that is there but cannot be opened is refused to us.
      return (!exists && !writing) ? kFileNotFound : kAccessDenied;
    case QFileDevice::PermissionsError: return kAccessDenied;
    case QFileDevice::ReadError: return kDeviceNotReady;
    case QFileDevice::WriteError:
    case QFileDevice::ResourceError:
    case QFileDevice::ResizeError: return kErrorWriting;
    case QFileDevice::RemoveError:
    case QFileDevice::RenameError:
    case QFileDevice::CopyError: return exists ? kAccessDenied : kFileNotFound;
    case QFileDevice::PositionError:
    case QFileDevice::FatalError:
    case QFileDevice::AbortError:
    case QFileDevice::TimeOutError:
    case QFileDevice::UnspecifiedError: break;
  }
  return writing ? kErrorWriting : kDeviceNotReady;
}

int processErrorNumber(QProcess::ProcessError error, bool programExists) {
  switch (error) {
    case QProcess::FailedToStart: return programExists ? kAccessDenied : kFileNotFound;
    case QProcess::ReadError:
    case QProcess::WriteError: return kDeviceNotReady;
    case QProcess::Crashed:
    case QProcess::Timedout:
    case QProcess::UnknownError: break;
  }
  return ui::kUnexpected;
}

}  // namespace krprocs
