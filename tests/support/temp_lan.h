#pragma once
// A fresh common path in a temporary directory, which is also the current
// directory, with the program-wide records reset.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_dir.h"

class TempLan : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void put(const std::string& name, const std::string& bytes = "") const { lan->write(name, bytes); }
  std::string bytes_of(const std::string& name) const { return lan->read(name); }
  bool exists(const std::string& name) const { return lan->has(name); }
  const std::string& dir() const { return lan->path(); }

  std::optional<testing_support::TempDir> lan;

 private:
  std::filesystem::path previous_dir_;
};
