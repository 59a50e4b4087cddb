#include "game/BoxModel/BoxModel.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "game/GameIndex.h"
#include "runner/Code/Code_CompiledGameCalls.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_ValueArray.h"
#include "runner/Code/Code_ValueOperator.h"

namespace boxmodel {

namespace {

// The runner's comparison tolerance, read at each test: a script may have changed it.
double Eps() { return GameLink_Epsilon(); }
constexpr double kWhite = 16777215;
// The shapes' table never reaches past this column of a row: the packed index must not wrap into the
// next row.
constexpr int32_t kLastColumn = ARRAY_ROW_STRIDE - 1;

bool IsReal(const SValue* v) { return CodeValue_Kind(v) == VALUE_REAL; }

// A number as the table's arithmetic sees it: reals and integers; anything else counts as 0.
double Num(const SValue* v) {
  // Nearly every cell and pose field is a real: tested before the others.
  if (CodeValue_Kind(v) == VALUE_REAL) [[likely]]
    return v->val;
  switch (CodeValue_Kind(v)) {
    case VALUE_REAL: return v->val;
    case VALUE_INT32: return v->v32;
    case VALUE_INT64: return static_cast<double>(v->v64);
    default: return 0;
  }
}

// Truncation toward zero with the x86 "integer indefinite" value for NaN and out-of-range reals.
int32_t TruncInt32(double d) {
  if (!(d > -2147483649.0 && d < 2147483648.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(d);
}
int64_t TruncInt64(double d) {
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

SValue Real(double d) {
  SValue v;
  v.val = d;
  v.flags = 0;
  v.kind = VALUE_REAL;
  return v;
}

// A table cell, or null when the row or column does not exist (the read's error is reported by the
// runner; while errors are suppressed the caller gives the shape up). Always inlined: a draw reads
// dozens of cells, and the call cost as much as the read.
inline __attribute__((always_inline)) const SValue* Cell(SValue* shapes, int32_t row, int32_t column) {
  if (column > kLastColumn) return nullptr;
  // A cell the table has is read straight from its row; the runner's read is left for the faults.
  if (CodeValue_Kind(shapes) == VALUE_ARRAY && shapes->arr != nullptr && row >= 0 && row < shapes->arr->rowCount) {
    const SValueArrayRow& r = shapes->arr->rows[row];
    if (column >= 0 && column < r.length) return &r.items[column];
  }
  return Value_GetArrayElement(shapes, CodeValue_PackIndex(row, column));
}

// A row's cells when the row holds every column up to `through`, else null: one check in place of one
// for each of the many cells a draw reads from the row. The cells are those Cell finds.
inline __attribute__((always_inline)) const SValue* RowCells(SValue* shapes, int32_t row, int32_t through) {
  if (through > kLastColumn || CodeValue_Kind(shapes) != VALUE_ARRAY || shapes->arr == nullptr || row < 0 ||
      row >= shapes->arr->rowCount) {
    return nullptr;
  }
  const SValueArrayRow& r = shapes->arr->rows[row];
  return through < r.length ? r.items : nullptr;
}

// Value_Free without the call for values that hold nothing to release (only texts and arrays do):
// the draw releases a result or a temporary after nearly every step, and nearly all are reals.
void Release(SValue* v) {
  const uint32_t kind = CodeValue_Kind(v);
  if (kind == VALUE_STRING || kind == VALUE_ARRAY) {
    Value_Free(v);
  } else {
    v->kind = VALUE_UNDEFINED;
    v->ptr = nullptr;
  }
}

// CodeValue_SetReal through Release: the scaled pose fields are set on every draw.
void SetReal(SValue* v, double d) {
  Release(v);
  v->kind = VALUE_REAL;
  v->val = d;
}

// Calls a built-in whose result the caller drops.
void Do(Host& host, int32_t fn, CInstance* self, CInstance* other, std::initializer_list<SValue> args) {
  SValue result = CodeValue_Undefined();
  host.Call(fn, self, other, &result, static_cast<int32_t>(args.size()), const_cast<SValue*>(args.begin()));
  Release(&result);
}

double CallReal(Host& host, int32_t fn, CInstance* self, CInstance* other, std::initializer_list<SValue> args) {
  SValue result = CodeValue_Undefined();
  host.Call(fn, self, other, &result, static_cast<int32_t>(args.size()), const_cast<SValue*>(args.begin()));
  const double d = Num(&result);
  Release(&result);
  return d;
}

double BuiltinReal(Host& host, CInstance* self, int32_t var) {
  SValue v = CodeValue_Undefined();
  host.GetBuiltin(self, var, &v);
  const double d = Num(&v);
  Release(&v);
  return d;
}

void StoreVar(Host& host, CInstance* self, Var var, SValue* value) {
  if (var.builtin) {
    host.SetBuiltin(self, var.index, value);
  } else if (SValue* slot = host.Slot(self, var.index)) {
    Value_Assign(slot, value, ARRAY_INDEX_NONE);
  }
}

void StoreReal(Host& host, CInstance* self, Var var, double d) {
  SValue v = Real(d);
  StoreVar(host, self, var, &v);
}

// A value kept for a while: what it held before is released, then `from` is copied with its kind.
void Keep(SValue* to, const SValue* from) {
  Release(to);
  if (IsReal(from)) {
    to->kind = from->kind;
    to->val = from->val;
  } else {
    Value_CopyShared(to, from);
  }
}
// A value operation's result put into `to`, whose old payload goes.
void KeepResult(SValue* to, SValue* result) {
  Release(to);
  *to = *result;
  *result = CodeValue_Undefined();
}

// The fields the profile uses, in the table's order: `value` fills a pose value from a block column,
// `half` a half size.
template <typename Value, typename Half>
bool EachField(const Profile& profile, Pose* pose, Value&& value, Half&& half) {
  if (!value(kKeyX, &pose->px) || !value(kKeyY, &pose->py) || !value(kKeyZ, &pose->pz) || !half(kKeyXSize, &pose->hx) ||
      !half(kKeyYSize, &pose->hy) || !value(kKeyZSize, &pose->h)) {
    return false;
  }
  if (profile.turn && !value(kKeyZRot, &pose->rz)) return false;
  if ((profile.tilt == Tilt::X || profile.tilt == Tilt::XThenY) && !value(kKeyXRot, &pose->rx)) return false;
  if ((profile.tilt == Tilt::Y || profile.tilt == Tilt::XThenY) && !value(kKeyYRot, &pose->ry)) return false;
  return true;
}

// The pose of block `column` (its first column), unblended: each field copied with its kind, the
// half sizes half the size cells as reals.
bool TakeBlock(SValue* shapes, int32_t row, int32_t column, const Profile& profile, Pose* pose) {
  if (const SValue* cells = column >= 0 ? RowCells(shapes, row, column + kBlockCells - 1) : nullptr) {
    const SValue* block = cells + column;
    return EachField(
        profile, pose,
        [&](int32_t offset, SValue* out) {
          Keep(out, &block[offset]);
          return true;
        },
        [&](int32_t offset, double* out) {
          *out = 0.5 * Num(&block[offset]);
          return true;
        });
  }
  return EachField(
      profile, pose,
      [&](int32_t offset, SValue* out) {
        const SValue* c = Cell(shapes, row, column + offset);
        if (c == nullptr) return false;
        Keep(out, c);
        return true;
      },
      [&](int32_t offset, double* out) {
        const SValue* c = Cell(shapes, row, column + offset);
        if (c == nullptr) return false;
        *out = 0.5 * Num(c);
        return true;
      });
}

// Blocks at `from` and `to` blended by the value operations: each field a + t * (b - a) in that
// order, the depth with `depthWeight`, the half sizes 0.5 times the blended sizes.
bool Blend(SValue* shapes, int32_t row, int32_t from, int32_t to, const SValue* t, const SValue* depthWeight,
           const Profile& profile, Pose* pose) {
  auto blend = [&](int32_t offset, const SValue* weight, SValue* out) {
    const SValue* a = Cell(shapes, row, from + offset);
    const SValue* b = Cell(shapes, row, to + offset);
    if (a == nullptr || b == nullptr) return false;
    SValue d = CodeValue_Undefined(), m = CodeValue_Undefined(), sum = CodeValue_Undefined();
    Value_Sub(&d, b, a);
    Value_Mul(&m, weight, &d);
    Value_Add(&sum, a, &m);
    KeepResult(out, &sum);
    Release(&m);
    Release(&d);
    return true;
  };
  return EachField(
      profile, pose, [&](int32_t offset, SValue* out) { return blend(offset, t, out); },
      [&](int32_t offset, double* out) {
        SValue size = CodeValue_Undefined(), product = CodeValue_Undefined();
        const bool read = blend(offset, offset == kKeyYSize ? depthWeight : t, &size);
        if (read) Value_MulRealValue(&product, 0.5, &size);
        *out = read ? Num(&product) : *out;
        Release(&product);
        Release(&size);
        return read;
      });
}

// How a keyframe's frame stands to the model's `frame`: the greater test first, then the equal one.
enum class Order { Neither, Greater, Equal };
Order Compare(const SValue* key, const SValue* frame, double eps) {
  if (CodeValue_Kind(key) != CodeValue_Kind(frame)) return Order::Neither;
  switch (CodeValue_Kind(key)) {
    case VALUE_REAL: {
      const double d = key->val - frame->val;
      if (d > eps) return Order::Greater;
      return std::fabs(d) < eps ? Order::Equal : Order::Neither;
    }
    case VALUE_STRING:
      if (key->str != nullptr && frame->str != nullptr) {
        const int c = std::strcmp(key->str, frame->str);
        return c > 0 ? Order::Greater : c == 0 ? Order::Equal : Order::Neither;
      }
      return key->str == frame->str ? Order::Equal : Order::Neither;
    case VALUE_UNDEFINED: return Order::Equal;
    case VALUE_PTR: return key->ptr == frame->ptr ? Order::Equal : Order::Neither;
    default: return Order::Neither;
  }
}

}  // namespace

// ---- Writer -----------------------------------------------------------------------------------

void Create(Host& host, CInstance* self, const ModelSpec& spec) {
  if (spec.preHook != nullptr) spec.preHook(host, self);
  for (const Store& s : spec.pre) StoreReal(host, self, s.var, s.value);
  for (const Store& s : spec.textures) StoreReal(host, self, s.var, s.value);
  StoreReal(host, self, Own(game::islot::version), spec.version);
  StoreReal(host, self, Own(game::islot::z), spec.z);
  const int32_t animSlots[7] = {game::islot::playanim, game::islot::loopanim,  game::islot::playdir,
                                game::islot::playbf,   game::islot::animspeed, game::islot::maxframe,
                                game::islot::frame};
  for (int i = 0; i < 7; ++i) StoreReal(host, self, Own(animSlots[i]), spec.anim[i]);
  StoreReal(host, self, Own(game::islot::maxshape), static_cast<double>(spec.rows.size()) - 1);
  SValue* shapes = host.Slot(self, game::islot::shapes);
  if (shapes != nullptr) {
    for (size_t r = 0; r < spec.rows.size(); ++r) {
      const Row& row = spec.rows[r];
      for (int32_t c = 0; c < kRowCells; ++c) {
        if (c == kColUnwritten) continue;
        SValue v = CodeValue_Undefined();
        if (c == kColName || c == kColFile) {
          CodeValue_SetString(&v, c == kColName ? row.name : row.file);
        } else if (c == kColTexture && row.textureSlot >= 0) {
          // The texture variable's value at the time of writing, copied.
          if (const SValue* tex = host.Slot(self, row.textureSlot)) Value_CopyShared(&v, tex);
        } else {
          v = Real(row.cells[c]);
        }
        Value_Assign(shapes, &v, CodeValue_PackIndex(static_cast<int32_t>(r), c));
        Release(&v);
      }
    }
  }
  for (const Store& s : spec.post) StoreReal(host, self, s.var, s.value);
  if (spec.postHook != nullptr) spec.postHook(host, self);
}

// ---- Sampler ----------------------------------------------------------------------------------

Pose::Pose() : px(CodeValue_Undefined()), py(px), pz(px), h(px), rz(px), rx(px), ry(px) {}
void Pose::Swap(Pose& other) {
  std::swap(px, other.px), std::swap(py, other.py), std::swap(pz, other.pz), std::swap(h, other.h);
  std::swap(rz, other.rz), std::swap(rx, other.rx), std::swap(ry, other.ry);
  std::swap(hx, other.hx), std::swap(hy, other.hy);
}
void Pose::CopyFrom(const Pose& other) {
  Keep(&px, &other.px), Keep(&py, &other.py), Keep(&pz, &other.pz), Keep(&h, &other.h);
  Keep(&rz, &other.rz), Keep(&rx, &other.rx), Keep(&ry, &other.ry);
  hx = other.hx, hy = other.hy;
}
Pose::~Pose() {
  // Only texts and arrays hold anything; the fields are not cleared, the pose is going.
  auto drop = [](SValue& v) {
    const uint32_t kind = CodeValue_Kind(&v);
    if (kind == VALUE_STRING || kind == VALUE_ARRAY) Value_Free(&v);
  };
  drop(px), drop(py), drop(pz), drop(h), drop(rz), drop(rx), drop(ry);
}

Sampled SampleRow(Host& host, CInstance* self, SValue* shapes, int32_t row, const SValue* frame, const Profile& profile,
                  Pose* pose) {
  auto posedIf = [](bool posed) { return posed ? Sampled::Posed : Sampled::Fault; };
  const SValue* lastCell = Cell(shapes, row, kColLastKey);
  if (lastCell == nullptr) return Sampled::Fault;
  if (!IsReal(lastCell)) return Sampled::Unsettled;
  const double last = lastCell->val;
  // Read once: nothing the search does can change the tolerance.
  const double eps = Eps();
  // Bounded by the row: no block past the last column a row can have.
  constexpr int32_t kMaxBlock = (kLastColumn - 31) / kBlockCells;
  int32_t k = 0;
  while (k - last <= eps) {
    if (k > kMaxBlock) return Sampled::Fault;
    const SValue* key = Cell(shapes, row, kBlockCells + kBlockCells * k);
    if (key == nullptr) return Sampled::Fault;
    const Order order = Compare(key, frame, eps);
    if (order == Order::Equal) return posedIf(TakeBlock(shapes, row, kBlockCells + kBlockCells * k, profile, pose));
    if (order == Order::Greater) {
      // Before the first keyframe there is no earlier block to blend from: block 0 holds.
      if (k == 0) return posedIf(TakeBlock(shapes, row, kBlockCells, profile, pose));
      const SValue* previous = Cell(shapes, row, kBlockCells * k);
      if (previous == nullptr) return Sampled::Fault;
      SValue span = CodeValue_Undefined(), into = CodeValue_Undefined(), t = CodeValue_Undefined();
      Value_Sub(&span, key, previous);
      Value_Sub(&into, frame, previous);
      Value_Div(&t, &into, &span);
      Release(&into);
      Release(&span);
      SValue depth = CodeValue_Undefined();
      Value_CopyShared(&depth, &t);
      if (profile.easeDepth) {
        const SValue* flagsCell = Cell(shapes, row, kBlockCells * k + kKeyEase);
        if (flagsCell == nullptr) {
          Release(&t);
          Release(&depth);
          return Sampled::Fault;
        }
        const int64_t flags = TruncInt64(Num(flagsCell));
        const double w = Num(&t);
        // The constant is not quite pi, and `sin` works in single precision: both shape the curve.
        if ((flags & 1024) != 0) {
          CodeValue_SetReal(&depth,
                            CallReal(host, game::fnref::sin, self, nullptr, {Real(w * 0.5 * 3.14159265358979)}));
        } else if ((flags & 2048) != 0) {
          const double angle = w * 0.5 * 3.14159265358979 + 4.71238898038469;
          CodeValue_SetReal(&depth, CallReal(host, game::fnref::sin, self, nullptr, {Real(angle)}) + 1);
        }
      }
      const bool posed = Blend(shapes, row, kBlockCells * k, kBlockCells + kBlockCells * k, &t, &depth, profile, pose);
      Release(&depth);
      Release(&t);
      return posedIf(posed);
    }
    ++k;
  }
  // Past the last keyframe it holds. A last-key column of -1 makes no step and holds "keyframe -1",
  // the row's own columns 3 to 8; one that is not a whole number matches nothing here.
  if (std::fabs(k - (last + 1)) <= eps) return posedIf(TakeBlock(shapes, row, kBlockCells * k, profile, pose));
  return Sampled::Unsettled;
}

bool SamplePose(Host& host, CInstance* self, SValue* shapes, int32_t row, const SValue* frame, const Profile& profile,
                Pose* pose) {
  return SampleRow(host, self, shapes, row, frame, profile, pose) == Sampled::Posed;
}

// ---- Renderer ---------------------------------------------------------------------------------

void Draw(Host& host, CInstance* self, CInstance* other, const Profile& profile) {
  using namespace game;
  const double savedColour = CallReal(host, fnref::draw_get_color, self, other, {});
  const double savedAlpha = CallReal(host, fnref::draw_get_alpha, self, other, {});
  if (!std::isnan(profile.presetAlpha)) Do(host, fnref::draw_set_alpha, self, other, {Real(profile.presetAlpha)});

  SValue* shapes = host.Slot(self, islot::shapes);
  SValue* maxshape = host.Slot(self, islot::maxshape);
  const SValue undefinedFrame = CodeValue_Undefined();
  auto currentFrame = [&]() -> const SValue* {
    const SValue* frame = host.Slot(self, islot::frame);
    return frame != nullptr ? frame : &undefinedFrame;
  };
  // The model's scale; a root row that yields no sizes (its read has reported the fault) draws nothing.
  double sx = 1, sy = 1, sz = 1;
  bool scaled = true;
  if (profile.rootScale && shapes != nullptr) {
    Pose root;
    scaled = SamplePose(host, self, shapes, 0, currentFrame(), Profile{}, &root);
    sx = root.hx * 2;
    sy = root.hy * 2;
    sz = Num(&root.h);
  }
  Pose held;  // the last pose a row set in this run
  // The loop is bounded by the rows the table has: a huge `maxshape` cannot spin.
  const int32_t rows = shapes != nullptr ? CodeValue_ArrayHeight(shapes) : 0;
  for (int32_t i = 1;
       scaled && shapes != nullptr && maxshape != nullptr && IsReal(maxshape) && i - maxshape->val <= Eps(); ++i) {
    if (i >= rows) {
      // The read reports the missing row; while errors are suppressed the loop ends here.
      Cell(shapes, i, kColHidden);
      break;
    }
    // A row with its whole header is read straight; a short one through Cell, which reports the fault.
    const SValue* header = RowCells(shapes, i, kColVRepeat);
    auto cell = [&](int32_t column) { return header != nullptr ? &header[column] : Cell(shapes, i, column); };
    const SValue* hidden = cell(kColHidden);
    if (hidden == nullptr) continue;
    if (Num(hidden) > 0.5) continue;

    // Texture: the row's own, else the root row's, else -1.
    SValue tex = Real(-1);
    bool texOwned = false;
    const SValue* own = cell(kColTexture);
    const SValue* root = nullptr;
    int32_t source = -1;
    if (own != nullptr && std::fabs(Num(own) + 1) > Eps()) {
      source = i;
    } else if ((root = Cell(shapes, 0, kColTexture)) != nullptr && std::fabs(Num(root) + 1) > Eps()) {
      source = 0;
    }
    if (source >= 0) {
      const SValue* index = Cell(shapes, source, kColTexture);
      const SValue* isSprite = Cell(shapes, source, kColIsSprite);
      const SValue* cycle = Cell(shapes, source, kColCycle);
      if (index != nullptr && isSprite != nullptr && cycle != nullptr) {
        SValue result = CodeValue_Undefined();
        if (std::fabs(Num(isSprite)) <= Eps()) {
          SValue arg = *index;
          host.Call(fnref::background_get_texture, self, other, &result, 1, &arg);
        } else {
          SValue arg = *index;
          const double n = CallReal(host, fnref::sprite_get_number, self, other, {arg});
          const SValue* frame = host.Slot(self, islot::frame);
          const double f = frame != nullptr && IsReal(frame) ? frame->val : 0;
          const double period = IsReal(cycle) ? cycle->val : 0;
          // A period of 0 gives no number: sprite_get_texture then takes the instance's image_index.
          const double sub = std::fmod(f, period) * n / period;
          const double floored = CallReal(host, fnref::floor, self, other, {Real(sub)});
          SValue args[2] = {arg, Real(floored)};
          host.Call(fnref::sprite_get_texture, self, other, &result, 2, args);
        }
        tex = result;
        texOwned = true;
      }
    }

    Do(host, fnref::draw_set_colour, self, other, {Real(kWhite)});
    Do(host, fnref::draw_set_alpha, self, other, {Real(1)});

    Pose sampled;
    const Sampled got = SampleRow(host, self, shapes, i, currentFrame(), profile, &sampled);
    if (got == Sampled::Posed) held.Swap(sampled);
    // A row without a pose of its own is drawn with the one the last posed row left.
    Pose pose;
    pose.CopyFrom(held);
    const bool posed = got != Sampled::Fault;
    if (profile.rootScale) {
      SetReal(&pose.px, Num(&pose.px) * sx);
      SetReal(&pose.py, Num(&pose.py) * sy);
      SetReal(&pose.pz, Num(&pose.pz) * sz);
      pose.hx *= sx;
      pose.hy *= sy;
      SetReal(&pose.h, Num(&pose.h) * sz);
    }
    // Fetched again: the row's storage is not held across the calls above.
    header = RowCells(shapes, i, kColVRepeat);
    const SValue* kindCell = posed ? cell(kColKind) : nullptr;
    if (kindCell != nullptr) {
      Do(host, fnref::d3d_transform_set_identity, self, other, {});
      if (profile.tilt != Tilt::None) {
        Do(host, fnref::d3d_transform_add_translation, self, other, {Real(0), Real(0), Real(Num(&pose.h) * -0.5)});
        if (profile.tilt == Tilt::X || profile.tilt == Tilt::XThenY) {
          Do(host, fnref::d3d_transform_add_rotation_x, self, other, {pose.rx});
        }
        if (profile.tilt == Tilt::Y || profile.tilt == Tilt::XThenY) {
          Do(host, fnref::d3d_transform_add_rotation_y, self, other, {pose.ry});
        }
        Do(host, fnref::d3d_transform_add_translation, self, other, {Real(0), Real(0), Real(Num(&pose.h) * 0.5)});
      }
      if (profile.turn) Do(host, fnref::d3d_transform_add_rotation_z, self, other, {pose.rz});
      if (profile.place) {
        Do(host, fnref::d3d_transform_add_translation, self, other, {pose.px, pose.py, pose.pz});
      }
      double heading = 0;
      switch (profile.heading) {
        case Heading::Direction: heading = BuiltinReal(host, self, varref::direction); break;
        case Heading::DirectionPlus:
          heading = BuiltinReal(host, self, varref::direction) + profile.headingConstant;
          break;
        case Heading::Slot: {
          const SValue* s = host.Slot(self, profile.headingSlot);
          heading = s != nullptr ? Num(s) : 0;
          break;
        }
        case Heading::Constant: heading = profile.headingConstant; break;
      }
      Do(host, fnref::d3d_transform_add_rotation_z, self, other, {Real(heading)});
      const SValue* z = host.Slot(self, islot::z);
      Do(host, fnref::d3d_transform_add_translation, self, other,
         {Real(BuiltinReal(host, self, varref::x)), Real(BuiltinReal(host, self, varref::y)),
          Real(z != nullptr ? Num(z) : 0)});

      const SValue* hr = cell(kColHRepeat);
      const SValue* vr = cell(kColVRepeat);
      const SValue* closed = cell(kColClosed);
      const SValue* steps = cell(kColSteps);
      if (hr != nullptr && vr != nullptr && closed != nullptr && steps != nullptr) {
        // The sizes as the pose holds them: the half sizes reals, the height with its kind.
        const double hx = pose.hx, hy = pose.hy;
        const SValue& h = pose.h;
        switch (TruncInt32(Num(kindCell))) {
          case 1:
            Do(host, fnref::d3d_draw_wall, self, other,
               {Real(-hx), Real(0), h, Real(hx), Real(0), Real(0), tex, *hr, *vr});
            break;
          case 2:
            Do(host, fnref::d3d_primitive_begin_texture, self, other, {Real(4), tex});
            Do(host, fnref::d3d_vertex_normal_texture, self, other,
               {Real(0), Real(0), h, Real(0), Real(1), Real(0), Real(Num(hr) * 0.5), Real(0)});
            Do(host, fnref::d3d_vertex_normal_texture, self, other,
               {Real(-hx), Real(0), Real(0), Real(0), Real(1), Real(0), Real(0), *vr});
            Do(host, fnref::d3d_vertex_normal_texture, self, other,
               {Real(hx), Real(0), Real(0), Real(0), Real(1), Real(0), *hr, *vr});
            Do(host, fnref::d3d_primitive_end, self, other, {});
            break;
          case 3:
            Do(host, fnref::d3d_draw_block, self, other,
               {Real(-hx), Real(-hy), h, Real(hx), Real(hy), Real(0), tex, *hr, *vr});
            break;
          case 4:
            Do(host, fnref::d3d_draw_cylinder, self, other,
               {Real(-hx), Real(-hy), h, Real(hx), Real(hy), Real(0), tex, *hr, *vr, *closed, *steps});
            break;
          case 5:
            Do(host, fnref::d3d_draw_ellipsoid, self, other,
               {Real(-hx), Real(-hy), h, Real(hx), Real(hy), Real(0), tex, *hr, *vr, *steps});
            break;
          case 6:
            Do(host, fnref::d3d_draw_cone, self, other,
               {Real(-hx), Real(-hy), h, Real(hx), Real(hy), Real(0), tex, *hr, *vr, *closed, *steps});
            break;
          default: break;
        }
      }
    }
    Do(host, fnref::d3d_transform_set_identity, self, other, {});
    if (texOwned) Release(&tex);
  }

  Do(host, fnref::draw_set_colour, self, other, {Real(static_cast<double>(TruncInt32(savedColour)))});
  Do(host, fnref::draw_set_alpha, self, other, {Real(static_cast<float>(savedAlpha))});
}

// ---- Step -------------------------------------------------------------------------------------

void Step(Host& host, CInstance* self, const StepProfile& profile) {
  using namespace game;
  SValue* frame = host.Slot(self, islot::frame);
  SValue* maxframe = host.Slot(self, islot::maxframe);
  SValue* playdir = host.Slot(self, islot::playdir);
  SValue* playanim = host.Slot(self, islot::playanim);
  const SValue* loopanim = host.Slot(self, islot::loopanim);
  const SValue* playbf = host.Slot(self, islot::playbf);
  const SValue* animspeed = host.Slot(self, islot::animspeed);
  if (frame == nullptr || maxframe == nullptr || playdir == nullptr || playanim == nullptr || loopanim == nullptr ||
      playbf == nullptr || animspeed == nullptr) {
    return;
  }
  auto on = [](const SValue* v) { return Num(v) > 0.5; };
  auto setReal = [](SValue* v, double d) { CodeValue_SetReal(v, d); };
  // frame := min/max of (frame +- speed, limit) in the profile's order, through the built-ins. The move is
  // made by the value operations, so a frame that is not a number reaches the clamp as it is and the
  // clamp's refusal sets it to 0.
  auto clamp = [&](int32_t fn, bool forward, const SValue* limit) {
    SValue moved = CodeValue_Undefined();
    if (forward)
      Value_Add(&moved, frame, animspeed);
    else
      Value_Sub(&moved, frame, animspeed);
    SValue result = CodeValue_Undefined();
    SValue args[2];
    if (profile.order == ClampOrder::ValueFirst) {
      args[0] = moved;
      args[1] = *limit;
    } else {
      args[0] = *limit;
      args[1] = moved;
    }
    host.Call(fn, self, nullptr, &result, 2, args);
    Value_Assign(frame, &result, ARRAY_INDEX_NONE);
    Release(&result);
    Release(&moved);
  };
  // The end test is the value equality of the keyframe search: same kind, reals strictly within the
  // tolerance, integers never. Equal reals match even under a tolerance of 0, or the loop would stall.
  auto atEnd = [&] {
    if (IsReal(frame) && IsReal(maxframe) && frame->val == maxframe->val) return true;
    return Compare(frame, maxframe, Eps()) == Order::Equal;
  };
  const SValue zero = Real(0);
  if (std::fabs(Num(playdir) - 1) <= Eps()) {
    if (on(loopanim)) {
      if (on(playanim)) {
        if (atEnd()) {
          if (on(playbf))
            setReal(playdir, -1);
          else
            setReal(frame, 0);
        } else {
          clamp(fnref::min, true, maxframe);
        }
      }
    } else {
      if (on(playanim)) clamp(fnref::min, true, maxframe);
      if (atEnd()) {
        if (on(playbf))
          setReal(playdir, -1);
        else
          setReal(playanim, 0);
      }
    }
  } else {
    if (on(loopanim)) {
      if (on(playanim)) {
        if (std::fabs(Num(frame)) <= Eps() && IsReal(frame)) {
          if (on(playbf))
            setReal(playdir, 1);
          else
            Value_Assign(frame, maxframe, ARRAY_INDEX_NONE);
        } else {
          clamp(fnref::max, false, &zero);
        }
      }
    } else {
      if (on(playanim)) clamp(fnref::max, false, &zero);
      if (std::fabs(Num(frame)) <= Eps() && IsReal(frame)) {
        if (on(playbf)) setReal(playdir, 1);
        setReal(playanim, 0);
      }
    }
  }
  if (profile.turn != 0) {
    SValue d = Real(BuiltinReal(host, self, varref::direction) + profile.turn);
    host.SetBuiltin(self, varref::direction, &d);
  }
  if (profile.postHook != nullptr) profile.postHook(host, self);
}

}  // namespace boxmodel
