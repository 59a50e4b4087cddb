// gamedata_dump FILE: lists a game data file's chunks and records. Exit code 0 for a sound file, 1 when
// the file is damaged (the messages go to stderr), 2 when it cannot be read.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/gamedata/Dump.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argc > 0 ? argv[0] : "gamedata_dump");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "gamedata_dump: cannot open %s\n", argv[1]);
    return 2;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    std::fprintf(stderr, "gamedata_dump: cannot read %s\n", argv[1]);
    return 2;
  }
  gamedata::DumpResult r = gamedata::Dump(bytes.data(), bytes.size());
  std::fwrite(r.text.data(), 1, r.text.size(), stdout);
  for (const std::string& e : r.errors) std::fprintf(stderr, "gamedata_dump: %s: %s\n", argv[1], e.c_str());
  return r.errors.empty() ? 0 : 1;
}
