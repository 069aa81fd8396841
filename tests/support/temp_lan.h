#pragma once
// A fresh common path in a temporary directory, which is also the current
// directory, with the program-wide records reset.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class TempLan : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file in the common path (binary: the bytes as given).
  void put(const std::string& name, const std::string& bytes = "") const;
  // The bytes of a file in the common path; empty when it is missing.
  std::string bytes_of(const std::string& name) const;
  bool exists(const std::string& name) const;

  std::filesystem::path dir;

 private:
  std::filesystem::path previous_dir_;
};
