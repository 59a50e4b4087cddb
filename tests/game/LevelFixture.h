// Shared pieces of the level tests: built-in calls from the test, the recording device put in for a
// few draws, the vertices it kept, and a player made ready to be moved by hand.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "game/GameCode.h"
#include "game/Runtime.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Code/Code_Function.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "tests/game/GameHarness.h"
#include "tests/support/GraphicsFixture.h"

namespace leveltest {

using namespace gametest;
namespace obj = game::obj;
namespace islot = game::islot;
namespace gslot = game::gslot;
namespace bg = game::bg;
namespace fnref = game::fnref;

using EventFn = void (*)(CInstance*, CInstance*);

inline double CallBuiltin(int32_t ref, std::initializer_list<double> args) {
  SValue argv[16];
  int32_t n = 0;
  for (double a : args) {
    argv[n] = CodeValue_Undefined();
    CodeValue_SetReal(&argv[n++], a);
  }
  SValue result = CodeValue_Undefined();
  GameLink_Call(game::FnId(ref), &result, nullptr, nullptr, n, argv);
  const double d = game::Real(result);
  Value_Free(&result);
  return d;
}
// A texture handle as the pointer value it is (-1 for anything else).
inline int64_t Handle(const SValue& v) {
  if (CodeValue_Kind(&v) == VALUE_PTR) return static_cast<int64_t>(reinterpret_cast<intptr_t>(v.ptr));
  return -1;
}
inline int64_t TextureOf(int32_t background) {
  SValue arg = CodeValue_Undefined(), result = CodeValue_Undefined();
  CodeValue_SetReal(&arg, background);
  GameLink_Call(game::FnId(fnref::background_get_texture), &result, nullptr, nullptr, 1, &arg);
  const int64_t h = Handle(result);
  Value_Free(&result);
  return h;
}
inline int64_t TexOf(CInstance* piece, int32_t slot = islot::my_tex) { return Handle(piece->slots[slot]); }
inline double DrawColour() { return CallBuiltin(fnref::draw_get_color, {}); }

inline CInstance* Make(double x, double y, int32_t object) {
  return Instance_FindById(GameLink_Create(static_cast<float>(x), static_cast<float>(y), object));
}

struct Vertex {
  float x, y, z, nx, ny, nz;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(Vertex) == 36);

inline std::vector<Vertex> Vertices(const platform::gfx::RecDraw& d) {
  std::vector<Vertex> out(d.vertices.size() / sizeof(Vertex));
  if (!out.empty()) std::memcpy(out.data(), d.vertices.data(), out.size() * sizeof(Vertex));
  return out;
}

// p x M for a row vector: where the world transform puts a point.
inline std::array<double, 3> Apply(const Matrix& m, double x, double y, double z) {
  return {x * m.m[0] + y * m.m[4] + z * m.m[8] + m.m[12], x * m.m[1] + y * m.m[5] + z * m.m[9] + m.m[13],
          x * m.m[2] + y * m.m[6] + z * m.m[10] + m.m[14]};
}

// The registered routine of a built-in, to call on from a recorder put in its place.
inline TRoutine RealBuiltin(const char* name) {
  int32_t id = -1;
  return Function_Find(name, &id) ? CodeFunction_GetEntry(id).function : nullptr;
}

inline bool WorldIsIdentity() {
  Matrix m;
  GR_D3D_GetMatrix(MATRIX_WORLD, &m);
  for (int i = 0; i < 16; ++i) {
    if (m.m[i] != ((i % 5 == 0) ? 1.0f : 0.0f)) return false;
  }
  return true;
}

// Puts a recording device in for the life of the scope.
class ScopedRecorder {
 public:
  // Runs a draw event and answers the draws it sent.
  std::vector<platform::gfx::RecDraw> Draw(EventFn draw, CInstance* self) {
    GR_Batch_Flush();
    device.ClearLog();
    draw(self, self);
    GR_Batch_Flush();
    return device.draws;
  }
  platform::gfx::RecordingDevice device;

 private:
  test::ScopedDevice m_scope{&device};
};

// The player held still in the air wherever a test puts it: no gravity, no speed, no control.
inline void Hold(CInstance* p) {
  SetSlotOf(p, islot::zgravity, 0);
  SetSlotOf(p, islot::zspeed, 0);
  SetSlotOf(p, islot::xspeed, 0);
  SetSlotOf(p, islot::yspeed, 0);
  SetSlotOf(p, islot::canmove, 0);
  SetSlotOf(p, islot::movetopos, 0);
}

// One step of the player through the runner's own passes: placed at `start`, moved by `move` through
// its motion speed (its own speeds held at 0, far above the ground, so heights play no part), among
// pieces made for the case around a far-off base of its own.
struct Piece {
  int32_t object;
  double x, y;
};
struct MoveCase {
  const char* name;
  std::vector<Piece> pieces;
  double sx, sy, mx, my, ex, ey;
};

class LevelRun : public GameRun {
 protected:
  using CaseHook = std::function<void(size_t, const std::vector<CInstance*>&, CInstance*, double, double)>;
  // Two steps a case; answers where the player ended, from its case's base. `after` sees each case's
  // pieces, player and base once the step has run.
  std::vector<std::pair<double, double>> Moves(const std::vector<MoveCase>& cases, CaseHook after = nullptr) {
    std::vector<std::pair<double, double>> ends(cases.size(), {-1e9, -1e9});
    std::vector<CInstance*> made;
    Run(
        Idle(4),
        [&](const Frame& f) {
          CInstance* p = First(obj::obj_player);
          if (p == nullptr || f.step < 2) return;
          const size_t i = static_cast<size_t>((f.step - 2) / 2);
          if (i >= cases.size()) return;
          const double bx = 2000 + 600.0 * i, by = 2000;
          const MoveCase& c = cases[i];
          if ((f.step - 2) % 2 == 0) {
            made.clear();
            for (const Piece& piece : c.pieces) made.push_back(Make(bx + piece.x, by + piece.y, piece.object));
            Hold(p);
            SetSlotOf(p, islot::z, 500);
            p->SetPosition(static_cast<float>(bx + c.sx), static_cast<float>(by + c.sy));
            game::Set(p, game::varref::hspeed, c.mx);
            game::Set(p, game::varref::vspeed, c.my);
          } else {
            ends[i] = {p->x - bx, p->y - by};
            if (after) after(i, made, p, bx, by);
            game::Set(p, game::varref::hspeed, 0);
            game::Set(p, game::varref::vspeed, 0);
          }
        },
        static_cast<int32_t>(2 * cases.size() + 3));
    return ends;
  }
};

}  // namespace leveltest
