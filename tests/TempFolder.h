// A folder of its own for each test, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "tests/TempDir.h"

// SetUp gives each test a fresh TTempDir and TearDown destroys it, which deletes the tree; Dir
// holds a copy of its path for the test body.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override
  {
    FFolder = std::make_unique<TTempDir>();
    Dir = FFolder->Path();
    // If mkdtemp failed, Dir is empty and this fatal check keeps the test body from running.
    ASSERT_TRUE(std::filesystem::is_directory(Dir));
  }
  void TearDown() override { FFolder.reset(); }

  std::string Path(const std::string& Name) const { return Dir + "/" + Name; }
  static void Write(const std::string& Path, const std::string& Bytes) { WriteFile(Path, Bytes); }
  static std::string Read(const std::string& Path) { return ReadFile(Path); }
  size_t Entries() const
  {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(Dir), {}));
  }

  std::string Dir;

 private:
  std::unique_ptr<TTempDir> FFolder;
};
