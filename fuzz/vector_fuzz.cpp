// Feeds arbitrary bytes (a crafted ".qvs" file from the save area) to the vector block reader. A block
// it accepts must hold only indices inside what they name, and a sprite made of it must draw (with no
// device: the batch takes nothing) without touching anything outside it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "runner/Core/Core_Console.h"
#include "runner/Runner/Runner_Hooks.h"
#include "runner/Sprite/Sprite_Main.h"
#include "runner/Sprite/Sprite_Vector.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Runner_InstallHooks();
  CoreConsole_SetStdoutSink([](const char*, size_t, void*) {}, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<SVectorData> block = Sprite_VectorParse(data, size);
  if (block == nullptr) return 0;
  for (const SVectorFrame& f : block->frames) {
    for (const SVectorInstance& in : f.instances) {
      if (in.item < 0 || static_cast<size_t>(in.item) >= block->items.size()) __builtin_trap();
    }
  }
  for (const SVectorItem& item : block->items) {
    for (const SVectorGroup& g : item.groups) {
      for (const SVectorMesh& m : g.meshes) {
        for (uint16_t i : m.fillTriangles) {
          if (i >= m.fillVertices.size()) __builtin_trap();
        }
        for (uint16_t i : m.lineTriangles) {
          if (i >= m.lineVertices.size()) __builtin_trap();
        }
        if (m.fillStyle >= static_cast<int32_t>(g.fills.size())) __builtin_trap();
        if (m.lineStyle >= static_cast<int32_t>(g.lineColours.size())) __builtin_trap();
      }
    }
  }
  CSprite sprite;
  if (sprite.ParseVectorData(data, size, 1, 2, false)) sprite.DrawVector(0, 0, 0, 1, 1, 30, 0xFFFFFF, 1.0f);
  return 0;
}
