#include "platform/graphics/shader/ShaderCompiler.h"

namespace platform::gfx {

int32_t ShaderCompiler_AttributeSlot(uint32_t usage, uint32_t usageIndex) {
  switch (usage) {
    case 0:  // position
      return usageIndex == 0 ? 0 : -1;
    case 3:  // normal
      return usageIndex == 0 ? 1 : -1;
    case 10:  // colour
      return usageIndex < 2 ? 2 + static_cast<int32_t>(usageIndex) : -1;
    case 5:  // texture coordinates
      return usageIndex < 8 ? 4 + static_cast<int32_t>(usageIndex) : -1;
    case 1:  // blend weight
      return usageIndex == 0 ? 12 : -1;
    case 2:  // blend indices
      return usageIndex == 0 ? 13 : -1;
    case 6:  // tangent
      return usageIndex == 0 ? 14 : -1;
    case 7:  // binormal
      return usageIndex == 0 ? 15 : -1;
    default: return -1;
  }
}

}  // namespace platform::gfx
