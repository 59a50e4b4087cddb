// The vector sprite blocks of tests/Sprite/data/vector_blocks.py, written once per test program into a
// temporary folder that goes when the program ends.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/TestPaths.h"

namespace test {

inline const std::string& VectorBlockFolder() {
  struct Folder {
    std::string path;
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder{[] {
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("vector_blocks_" + std::to_string(static_cast<long>(getpid()))))
            .string();
    std::filesystem::create_directories(dir);
    const std::string command = "python3 " + SourcePath("Sprite/data/vector_blocks.py") + " " + dir;
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "the block writer failed: " << command;
    return dir;
  }()};
  return folder.path;
}

// The bytes of one block by its file name (fills.qvs, ...).
inline std::vector<uint8_t> VectorBlock(const std::string& name) {
  std::ifstream in(VectorBlockFolder() + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace test
