// Every test runs on what a station's start-up hands down to the DOS layer.

#include <gtest/gtest.h>

#include "platform/fileserver/file_server.h"
#include "screen/countdown.h"

namespace {

class StationStart : public ::testing::Environment {
 public:
  void SetUp() override {
    fileserver::attach_file_server();
    attach_countdowns();
  }
};

[[maybe_unused]] ::testing::Environment* const station_start =
    ::testing::AddGlobalTestEnvironment(new StationStart);

}  // namespace
