// Showing the photo of the current `picheads` record in a host's large
// image when it is stored in the record.
#pragma once

#include <QByteArray>

namespace vklib {

class PhotoHost;

// Shows `bytes` (the record's `strpic`) in the host's large image, through
// a temporary file in the session's work folder that is removed at once.
void showStoredPhoto(PhotoHost& host, const QByteArray& bytes);

}  // namespace vklib
