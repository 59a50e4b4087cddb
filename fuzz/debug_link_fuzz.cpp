// Feeds arbitrary requests to the debugger link of a small running game (a room with instances and a
// compiled script), as a logged-in client would send them. The first byte picks the command, the rest is
// its body; replies go to one end of a socket pair and are drained. Any request must be answered or
// refused without touching memory it does not own; the game is put back between inputs.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_State.h"
#include "runner/Core/Core_State.h"
#include "runner/Debug/Debug_Blocks.h"
#include "runner/Debug/Debug_Link.h"
#include "runner/Instance/Instance_Table.h"
#include "runner/Load/Load.h"
#include "runner/Network/Network_Socket.h"
#include "runner/Room/Room_Main.h"
#include "runner/Runner/Runner_Hooks.h"
#include "runner/Script/Script_Main.h"
#include "runner/VM/VM_Debugger.h"
#include "tools/gamedata/Writer.h"

namespace {

qvSocket* g_client = nullptr;
int g_peer = -1;

void StartGame() {
  using namespace gamedata;
  Writer w;
  // Instances with a sprite have a box that watches can move anywhere.
  SpriteDef sprite;
  sprite.name = "spr_a";
  sprite.width = sprite.height = 16;
  sprite.bboxRight = sprite.bboxBottom = 15;
  sprite.xOrigin = sprite.yOrigin = 8;
  w.AddSprite(sprite);
  ObjectDef object;
  object.name = "obj_a";
  object.sprite = 0;
  w.AddObject(object);
  RoomDef room;
  room.name = "rm_a";
  for (int32_t i = 0; i < 3; ++i) {
    RoomInstanceDef instance;
    instance.id = 100001 + i;
    instance.x = 10 * i;
    room.instances.push_back(instance);
  }
  w.AddRoom(room);
  static const std::vector<uint8_t> file = w.Build();
  GameData_Adopt(file.data(), file.size());
  if (!Header_PreScan(GameData_Container(), GameData_Size()) || !LoadGameData()) std::abort();
  Room_Start(0, true);
  Core_State().newRoom = ROOM_CODE_NONE;
  if (Script_AddText("scr_a", "var a;\na = 1;\nb[2] = a;\nc = \"text\" + \"more\";\n") < 0) {
    const char* error = Code_State().codeErrorText;
    std::fprintf(stderr, "the script did not compile: %s\n", error != nullptr ? error : "");
    std::abort();
  }
  std::atexit([] {
    delete g_client;
    Script_FreeAll();
    Room_FreeAll();
    Instance_FreeAll();
    Load_UnloadAll();
  });
}

// Replies wait in the client's queue until the peer takes them: alternate until none is left.
void Drain() {
  uint8_t buffer[65536];
  do {
    g_client->FlushQueued();
    while (recv(g_peer, buffer, sizeof buffer, 0) > 0) {
    }
  } while (g_client->HasQueued() && !g_client->Broken());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Runner_InstallHooks();
  StartGame();
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) std::abort();
  const int big = 8 << 20;
  setsockopt(ends[1], SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
  fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
  g_client = new qvSocket(ends[0], kNetTcp);
  g_peer = ends[1];
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 16)) return 0;
  // The framing words are checked before a request gets here: the fuzzer owns the command and body.
  std::vector<uint8_t> packet(16 + size - 1);
  const uint32_t words[4] = {0xBE11C0DEu, 44u, static_cast<uint32_t>(packet.size()), data[0] % 20u};
  std::memcpy(packet.data(), words, sizeof words);
  if (size > 1) std::memcpy(packet.data() + 16, data + 1, size - 1);
  ProcessDebugPacket(g_client, packet.data(), static_cast<int32_t>(packet.size()));
  Drain();
  // Back to a running game with no breakpoints, handles or pending room change.
  VM_ClearBreakpoints();
  Debugger_ReleaseArrayHandles();
  Debug_SetPaused(false);
  VM_DebuggerStepState() = SDebugStepState{};
  Core_State().newRoom = ROOM_CODE_NONE;
  return 0;
}
