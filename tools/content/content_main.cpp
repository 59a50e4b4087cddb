// corvalen_content [--cache DIR] [--audio-out DIR] [--no-audio] [--native DIR] MANIFEST ROOM_DIR OUT_DIR
// Builds the game's data file (OUT_DIR/game.win), the code table with the link record's fill function
// (OUT_DIR/CodeTable.cpp), the declarations of the code the game's sources define (OUT_DIR/GameCode.h,
// from every DIR/*.list), the header of index constants (OUT_DIR/GameIndex.h) and the list of
// invented content (OUT_DIR/invented.txt), and the Ogg files into the audio folder. Files are rewritten only when their bytes change. On a
// refusal it prints "file:line: reason" and exits with status 1.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "tools/content/Content.h"

namespace {

std::string InventedList(const content::Manifest& m, const std::vector<content::RoomLayout>& rooms,
                         const content::CodePlan& plan, const content::BuildResult& built) {
  std::ostringstream o;
  o << "# Content that is ours, not the game's design: one line each.\n";
  for (const std::string& h : m.headerInvented) o << "value " << h << "\n";
  auto items = [&](const char* kind, const auto& list) {
    for (const auto& item : list) {
      if (!item.given)
        o << kind << " " << item.index << " " << item.name << (item.placeholder ? " (placeholder)" : "") << "\n";
    }
  };
  items("script", m.scripts);
  items("sprite", m.sprites);
  items("background", m.backgrounds);
  items("font", m.fonts);
  items("sound", m.sounds);
  items("object", m.objects);
  items("room", m.rooms);
  for (const content::VariableItem& v : m.variables) {
    if (!v.given) o << "variable " << v.kind << " " << v.name << "\n";
  }
  for (const content::LineItem& l : m.lines) {
    if (!l.given) o << "line " << l.chat << " " << l.part << "\n";
  }
  o << "art every sprite, background and font picture (drawn by the build)\n";
  for (const content::SpriteItem& sp : m.sprites) {
    if (!sp.words.empty()) o << "words " << sp.name << ": \"" << sp.words[0] << "\", \"" << sp.words[1] << "\"\n";
  }
  o << "audio every sound (made by the build)\n";
  o << "tool font " << m.fontSource << "\n";
  for (size_t r = 0; r < rooms.size(); ++r) {
    o << "layout " << m.rooms[r].name << ": every placement but the pinned ids"
      << (rooms[r].draft ? " (draft: stated counts not yet held)" : "") << "\n";
  }
  for (const content::CodeEntry& e : plan.entries) {
    if (e.invented) o << "code " << e.name << ": its behaviour\n";
  }
  for (const std::string& s : built.invented) o << s << "\n";
  return o.str();
}

}  // namespace

int main(int argc, char** argv) {
  content::BuildOptions options;
  std::vector<std::string> rest;
  std::string nativeDir;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--cache" && i + 1 < argc) {
      options.cacheDir = argv[++i];
    } else if (a == "--audio-out" && i + 1 < argc) {
      options.audioOutDir = argv[++i];
    } else if (a == "--native" && i + 1 < argc) {
      nativeDir = argv[++i];
    } else if (a == "--no-audio") {
      options.audio = false;
    } else {
      rest.push_back(a);
    }
  }
  if (rest.size() != 3) {
    std::fprintf(
        stderr,
        "usage: corvalen_content [--cache DIR] [--audio-out DIR] [--no-audio] [--native DIR] MANIFEST ROOM_DIR OUT_DIR\n");
    return 2;
  }
  const std::string manifestFile = rest[0], roomDir = rest[1], outDir = rest[2];
  try {
    if (!options.cacheDir.empty()) std::filesystem::create_directories(options.cacheDir);
    const content::Manifest m = content::ParseManifest(manifestFile, content::ReadTextFile(manifestFile));
    std::vector<content::RoomLayout> rooms;
    for (const content::RoomItem& r : m.rooms) {
      const std::string file = roomDir + "/" + r.name + ".room";
      rooms.push_back(content::ParseRoom(m, r, file, content::ReadTextFile(file)));
    }
    content::NumberAndCheck(m, rooms);
    content::CodePlan plan = content::PlanCode(m, rooms);
    if (!nativeDir.empty()) {
      // Sorted, so the outputs do not depend on the order the folder lists its files.
      std::vector<std::string> lists;
      for (const auto& entry : std::filesystem::directory_iterator(nativeDir)) {
        if (entry.path().extension() == ".list") lists.push_back(entry.path().string());
      }
      std::sort(lists.begin(), lists.end());
      for (const std::string& list : lists) content::MarkNative(plan, list, content::ReadTextFile(list));
    }
    const content::BuildResult built = content::BuildGame(m, rooms, plan, options);
    content::WriteIfChanged(outDir + "/game.win", std::string(built.dataFile.begin(), built.dataFile.end()));
    content::WriteIfChanged(outDir + "/CodeTable.cpp", content::GenerateCodeSource(m, plan));
    content::WriteIfChanged(outDir + "/GameData.cpp",
                            content::GenerateDataSource(outDir + "/game.win", built.dataFile));
    content::WriteIfChanged(outDir + "/GameCode.h", content::GenerateNativeHeader(plan));
    content::WriteIfChanged(outDir + "/GameIndex.h", content::GenerateIndexHeader(m, plan));
    content::WriteIfChanged(outDir + "/invented.txt", InventedList(m, rooms, plan, built));
    if (!options.audioOutDir.empty()) {
      for (const auto& [name, bytes] : built.oggFiles) {
        content::WriteIfChanged(options.audioOutDir + "/" + name, std::string(bytes.begin(), bytes.end()));
      }
    }
  } catch (const content::ContentError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
