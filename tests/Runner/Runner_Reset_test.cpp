// Resetting every area: the order against the floors, and resets that free what real work left, run
// twice in a row.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Audio/Audio_System.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/DS/DS_Handles.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"
#include "runner/Runner/Runner_Hooks.h"
#include "runner/Runner/Runner_Reset.h"
#include "runner/Runner/Runner_Testing.h"
#include "tests/support/RoomTestSupport.h"
#include "tests/support/TestPaths.h"

namespace {

struct Floors {
  std::map<std::string, int> floor;
  std::vector<std::pair<std::string, std::string>> sameFloorIncludes;  // includer, included
};

Floors ReadFloors() {
  Floors floors;
  std::ifstream in(test::SourcePath("../tools/layers/floors.txt"));
  const std::regex areaLine(R"(^(\d+)\s+(\w+)\s)");
  const std::regex includeLine(R"(^(\w+) -> (\w+):)");
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, areaLine)) {
      floors.floor[m[2]] = std::stoi(m[1]);
    } else if (std::regex_search(line, m, includeLine)) {
      floors.sameFloorIncludes.emplace_back(m[1], m[2]);
    }
  }
  return floors;
}

// The areas whose state header declares their reset.
std::set<std::string> AreasWithReset() {
  std::set<std::string> areas;
  for (const auto& folder : std::filesystem::directory_iterator(test::SourcePath("../runner"))) {
    const std::string area = folder.path().filename().string();
    std::ifstream in(folder.path() / (area + "_State.h"));
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find("void " + area + "_ResetState();") != std::string::npos) areas.insert(area);
  }
  return areas;
}

TEST(RunnerReset, OrderCoversEveryAreaFromTheHighestFloorDown) {
  const Floors floors = ReadFloors();
  ASSERT_FALSE(floors.floor.empty());
  std::map<std::string, size_t> position;
  int previous = 1 << 30;
  for (const SAreaReset& step : Runner_ResetOrder()) {
    ASSERT_TRUE(floors.floor.count(step.area)) << step.area;
    EXPECT_LE(floors.floor.at(step.area), previous) << step.area << " comes after a lower floor";
    previous = floors.floor.at(step.area);
    EXPECT_TRUE(position.emplace(step.area, position.size()).second) << step.area << " twice";
  }
  const std::set<std::string> expected = AreasWithReset();
  std::set<std::string> listed;
  for (const auto& [area, at] : position) listed.insert(area);
  listed.erase("Load");  // its reset is the game's unload
  EXPECT_EQ(listed, expected);
  for (const auto& [from, to] : floors.sameFloorIncludes) {
    if (position.count(from) && position.count(to)) {
      EXPECT_LT(position.at(from), position.at(to)) << from << " includes " << to << " but is reset after it";
    }
  }
}

class RunnerResetAll : public roomtest::RoomTest {
 protected:
  void TearDown() override {
    Runner_ResetAllState();
    Runner_InstallHooks();
  }
};

TEST_F(RunnerResetAll, FreesWhatAStartedRoomAndItsDataLeftTwiceOver) {
  Runner_ResetAllState();
  Runner_InstallHooks();
  const int64_t blocksAtStart = MemoryManager_BlocksInUse();

  gamedata::Writer w = roomtest::BaseWriter();
  gamedata::RoomDef room;
  room.name = "rm_only";
  room.instances = {roomtest::Placed(0, 100001), roomtest::Placed(1, 100002)};
  w.AddRoom(room);
  Load(w);
  Room_Start(0, true);
  ASSERT_NE(Room_Current(), nullptr);
  const int32_t list = DsList_Create();
  const int32_t map = DsMap_Create();
  EXPECT_GE(list, 0);
  EXPECT_GE(map, 0);
  EXPECT_GE(Buffer_Create(256, eBuffer_Grow, 1), 0);
  SoundSystem_Init(true, true);

  Runner_ResetAllState();
  EXPECT_EQ(Room_Current(), nullptr);
  EXPECT_EQ(MemoryManager_BlocksInUse(), blocksAtStart);
  Runner_ResetAllState();
  EXPECT_EQ(MemoryManager_BlocksInUse(), blocksAtStart);
  Runner_InstallHooks();
}

}  // namespace
