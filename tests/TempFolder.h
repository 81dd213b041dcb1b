// A folder of its own for each test, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override
  {
    char name[] = "/tmp/tandrel-test-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    Dir = name;
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  std::string Path(const std::string& Name) const { return Dir + "/" + Name; }
  static void Write(const std::string& Path, const std::string& Bytes)
  {
    std::ofstream(Path, std::ios::binary) << Bytes;
  }
  static std::string Read(const std::string& Path)
  {
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  size_t Entries() const
  {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(Dir), {}));
  }

  std::string Dir;
};
