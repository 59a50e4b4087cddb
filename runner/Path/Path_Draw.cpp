#include "runner/Path/Path_Draw.h"

#include <algorithm>

#include "runner/Base/Base_Numeric.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Path/Path_Main.h"

void Path_Draw(const CPath* path, float x, float y, bool absolute) {
  if (path == nullptr) return;
  const int32_t pieces = Base_RoundToInt32(path->GetLength() / 4.0f);
  if (pieces <= 0) return;  // also the indefinite value of a wild length
  float dx = 0.0f, dy = 0.0f;
  if (!absolute) dx = x - path->GetX(0.0f), dy = y - path->GetY(0.0f);
  // One strip: the user primitive keeps its first kDrawPrimitiveMax vertices and ignores the rest, so
  // those are not worked out.
  const int32_t last = std::min(pieces, kDrawPrimitiveMax - 1);
  Draw_PrimitiveBegin(pr_linestrip, -1);
  for (int32_t k = 0; k <= last; ++k) {
    const float f = static_cast<float>(k) / static_cast<float>(pieces);
    Draw_Vertex(path->GetX(f) + dx, path->GetY(f) + dy);
  }
  Draw_PrimitiveEnd();
}
