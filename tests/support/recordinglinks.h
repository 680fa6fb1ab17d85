// A link opener that keeps the addresses it was given instead of starting
// a browser.
#pragma once

#include <QUrl>
#include <vector>

#include "common/v6common/services/ugpage.h"

namespace testsupport {

class RecordingLinks : public v6common::LinkOpener {
 public:
  std::vector<QUrl> opened;
  bool open(const QUrl& url) override {
    opened.push_back(url);
    return true;
  }
};

}  // namespace testsupport
