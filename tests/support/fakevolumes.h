// Drives made up for a test, with folders of the test as their roots, and
// a record of the volumes asked about; installed in place of the system's
// for as long as the test keeps them.
#pragma once

#include <string>
#include <vector>

#include "port/drivetable.h"

namespace testsupport {

class FakeVolumes : public port::FixedDrives {
 public:
  explicit FakeVolumes(std::vector<port::Drive> drives) : FixedDrives(std::move(drives)) { port::setVolumes(this); }
  ~FakeVolumes() override { port::setVolumes(nullptr); }
  FakeVolumes(const FakeVolumes&) = delete;
  FakeVolumes& operator=(const FakeVolumes&) = delete;

  std::optional<uint32_t> volumeSerial(const std::string& root) override {
    asked.push_back(root);
    return FixedDrives::volumeSerial(root);
  }

  std::vector<std::string> asked;  // every root whose serial was asked for
};

}  // namespace testsupport
