// A box-model host that records every built-in call and answers the few whose results the module
// uses, over own slots and built-in variables of its own.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/BoxModel/BoxModel.h"
#include "game/GameIndex.h"
#include "runner/Base/Base_Maths.h"
#include "runner/Code/Code_Value.h"

namespace boxtest {

struct Call {
  int32_t fn;
  std::vector<SValue> args;  // copies: reals as they were, any other kind with its kind only
};

class RecordingHost final : public boxmodel::Host {
 public:
  RecordingHost() : slots(game::islot::kCount) {
    for (SValue& v : slots) {
      v.val = 0;
      v.flags = 0;
      v.kind = VALUE_REAL;
    }
  }
  ~RecordingHost() override {
    for (SValue& v : slots) Value_Free(&v);
  }

  void Call(int32_t fn, CInstance*, CInstance*, SValue* result, int32_t argc, SValue* args) override {
    boxtest::Call c{fn, {}};
    for (int32_t i = 0; i < argc; ++i) {
      SValue a = args[i];
      if (CodeValue_Kind(&a) != VALUE_REAL) a.ptr = nullptr;
      c.args.push_back(a);
    }
    calls.push_back(c);
    Value_Free(result);
    auto real = [&](double d) { CodeValue_SetReal(result, d); };
    auto arg = [&](int32_t i) { return i < argc && CodeValue_Kind(&args[i]) == VALUE_REAL ? args[i].val : 0.0; };
    namespace F = game::fnref;
    if (fn == F::draw_get_color)
      real(colour);
    else if (fn == F::draw_get_alpha)
      real(alpha);
    else if (fn == F::draw_set_colour)
      colour = std::trunc(arg(0));
    else if (fn == F::draw_set_alpha)
      alpha = static_cast<float>(arg(0));
    else if (fn == F::floor)
      real(BaseMath_Floor(arg(0)));
    else if (fn == F::sin)
      real(BaseMath_Sin(arg(0)));
    else if (fn == F::sprite_get_number)
      real(spriteNumbers[static_cast<int>(arg(0))]);
    else if (fn == F::sprite_get_texture)
      real(1000 * arg(0) + arg(1));
    else if (fn == F::background_get_texture)
      real(500 + arg(0));
    else if (fn == F::min || fn == F::max) {
      if (CodeValue_Kind(&args[0]) != VALUE_REAL || CodeValue_Kind(&args[1]) != VALUE_REAL) {
        ++clampErrors;
        real(0);
      } else {
        const double a = args[0].val, b = args[1].val;
        real(fn == F::min ? (b < a ? b : a) : (b > a ? b : a));
      }
    }
  }
  SValue* Slot(CInstance*, int32_t slot) override {
    return slot >= 0 && slot < static_cast<int32_t>(slots.size()) ? &slots[slot] : nullptr;
  }
  bool GetBuiltin(CInstance*, int32_t var, SValue* result) override {
    CodeValue_SetReal(result, builtins[var]);
    return true;
  }
  bool SetBuiltin(CInstance*, int32_t var, SValue* value) override {
    builtins[var] = CodeValue_Kind(value) == VALUE_REAL ? value->val : 0;
    return true;
  }

  SValue& Own(int32_t slot) { return slots[slot]; }
  void SetReal(int32_t slot, double d) { CodeValue_SetReal(&slots[slot], d); }

  std::vector<SValue> slots;
  std::map<int32_t, double> builtins;
  std::map<int, double> spriteNumbers;
  double colour = 0, alpha = 1;
  int clampErrors = 0;
  std::vector<boxtest::Call> calls;
};

// The calls as text, one token per call, with the transform and shape calls' arguments: "I" the
// identity, "T(x,y,z)", "Rx(a)", "Ry(a)", "Rz(a)", the shapes by name.
inline std::string Trace(const std::vector<Call>& calls, bool withColour = false) {
  namespace F = game::fnref;
  const std::map<int32_t, const char*> names = {
      {F::d3d_transform_set_identity, "I"},
      {F::d3d_transform_add_translation, "T"},
      {F::d3d_transform_add_rotation_x, "Rx"},
      {F::d3d_transform_add_rotation_y, "Ry"},
      {F::d3d_transform_add_rotation_z, "Rz"},
      {F::d3d_draw_wall, "wall"},
      {F::d3d_draw_block, "block"},
      {F::d3d_draw_cylinder, "cylinder"},
      {F::d3d_draw_ellipsoid, "ellipsoid"},
      {F::d3d_draw_cone, "cone"},
      {F::d3d_primitive_begin_texture, "begin"},
      {F::d3d_vertex_normal_texture, "v"},
      {F::d3d_primitive_end, "end"},
      {F::draw_set_colour, "colour"},
      {F::draw_set_alpha, "alpha"},
      {F::background_get_texture, "bg"},
      {F::sprite_get_texture, "spr"},
      {F::sprite_get_number, "n"},
      {F::floor, "floor"},
      {F::sin, "sin"},
  };
  std::ostringstream o;
  o.precision(15);
  for (const Call& c : calls) {
    auto it = names.find(c.fn);
    if (it == names.end()) continue;
    const std::string name = it->second;
    if (!withColour && (name == "colour" || name == "alpha" || name == "bg" || name == "spr" || name == "n" ||
                        name == "floor" || name == "sin")) {
      continue;
    }
    if (o.tellp() > 0) o << ' ';
    o << name;
    if (name == "I" || name == "end") continue;
    o << '(';
    for (size_t i = 0; i < c.args.size(); ++i) {
      if (i > 0) o << ',';
      if (CodeValue_Kind(&c.args[i]) == VALUE_REAL)
        o << c.args[i].val;
      else
        o << '?';
    }
    o << ')';
  }
  return o.str();
}

}  // namespace boxtest
