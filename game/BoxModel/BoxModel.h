// Box models: figures built from textured primitive shapes, one row of the instance's `shapes` table
// per shape, each row carrying keyframe blocks that place, size and turn the shape along a timeline.
// One writer fills a model's table from a constant description, one sampler finds a shape's pose at
// `frame`, one renderer draws every shape after a per-model profile and one step moves the timeline.
// Everything reaches the runner through a Host: the game's runs on the link record's resolved names,
// tests put a recording one in its place.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>

#include "runner/Code/Code_Value.h"

class CInstance;

namespace boxmodel {

// The runner as the module sees it. Built-ins and built-in variables are named by their index in the
// link record's name lists (game::fnref, game::varref), own variables by their slot (game::islot).
class Host {
 public:
  virtual ~Host() = default;
  // `result` holds no payload the caller still needs; the arguments are only read.
  virtual void Call(int32_t fn, CInstance* self, CInstance* other, SValue* result, int32_t argc, SValue* args) = 0;
  // The own variable's storage, or null when the instance has no such slot.
  virtual SValue* Slot(CInstance* self, int32_t slot) = 0;
  virtual bool GetBuiltin(CInstance* self, int32_t var, SValue* result) = 0;
  virtual bool SetBuiltin(CInstance* self, int32_t var, SValue* value) = 0;
};

// The host over the runner: the link record in force names the built-ins and variables.
Host& RunnerHost();

// ---- Model description ------------------------------------------------------------------------

inline constexpr int32_t kRowCells = 32;  // header 0..15 and one keyframe block 16..31
inline constexpr int32_t kBlockCells = 16;

// Keyframe block fields, by offset from the block's first column.
enum : int32_t {
  kKeyFrame = 0,
  kKeyColour = 1,
  kKeyAlpha = 2,
  kKeyX = 3,
  kKeyY = 4,
  kKeyZ = 5,
  kKeyXSize = 6,
  kKeyYSize = 7,
  kKeyZSize = 8,
  kKeyZRot = 11,
  kKeyEase = 12,
  kKeyXRot = 13,
  kKeyYRot = 14,
};
// Header columns.
enum : int32_t {
  kColId = 0,
  kColKind = 1,
  kColName = 2,
  kColHidden = 3,
  kColFile = 4,
  kColTexture = 5,
  kColClosed = 6,
  kColSteps = 7,
  kColLastKey = 8,
  kColIsSprite = 9,
  kColCycle = 10,
  kColHRepeat = 14,
  kColVRepeat = 15,
};
// The one column a model's writer leaves unwritten (it reads as the array's zero fill).
inline constexpr int32_t kColUnwritten = 12;

// One row of a model's table. Columns 2 and 4 are texts; every other written column is a real.
struct Row {
  const char* name;
  const char* file;     // a neutral name of the shape's picture; nothing reads it
  int32_t textureSlot;  // own variable whose value column 5 copies when written; -1: cells[5]
  double cells[kRowCells];
};

// The root row every model starts with: no texture of its own, one rest key at frame 0.
inline constexpr Row kRootRow = {"all", "", -1, {0, 0,        0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1,
                                                 0, 16777215, 1, 0, 0, 0,  1, 1, 1, 0, 0, 0, 0, 0, 0, 0}};

// A variable a writer stores into: an own slot, or a built-in variable written through its setter.
struct Var {
  bool builtin;
  int32_t index;
};
inline constexpr Var Own(int32_t slot) { return {false, slot}; }
inline constexpr Var Builtin(int32_t var) { return {true, var}; }

struct Store {
  Var var;
  double value;
};

using Hook = void (*)(Host& host, CInstance* self);

// A model's Create: `pre` stores, the texture variables in row order, `version`, `z`, the seven
// animation values, `maxshape` and the table row by row (columns ascending, 12 skipped), then `post`.
struct ModelSpec {
  Hook preHook = nullptr;
  std::span<const Store> pre;
  std::span<const Store> textures;
  double version = 1.68;
  double z = 0;
  // playanim, loopanim, playdir, playbf, animspeed, maxframe, frame
  double anim[7] = {0, 1, 1, 0, 1, 59, 0};
  std::span<const Row> rows;  // row 0 (the root) .. maxshape
  std::span<const Store> post;
  Hook postHook = nullptr;
};

void Create(Host& host, CInstance* self, const ModelSpec& spec);

// ---- Renderer ---------------------------------------------------------------------------------

// The tilt at a shape's half height: none, about x (+13), about y (+14), or x then y.
enum class Tilt : uint8_t { None, X, Y, XThenY };
// What turns the whole model: the built-in `direction`, `direction` plus a constant, an own slot, or
// a constant.
enum class Heading : uint8_t { Direction, DirectionPlus, Slot, Constant };

struct Profile {
  Tilt tilt = Tilt::None;
  bool turn = false;       // the shape's own turn about the vertical axis (+11)
  bool place = true;       // the move to the shape's position; the reduced form goes without it
  bool easeDepth = false;  // the depth's blend bent along a sine by the earlier block's flags
  Heading heading = Heading::Direction;
  int32_t headingSlot = -1;
  double headingConstant = 0;
  double presetAlpha = NAN;  // set once before the shapes (unseen: every shape sets alpha 1)
  // The root row's sizes, sampled at `frame`, scale every shape's position, sizes and tilt pivot.
  bool rootScale = false;
};

// A shape's pose at a frame: position, height and the three angles are the table's cells copied
// with their kind (a text is duplicated, an array shared); the half sizes are reals. The pose owns
// what it holds.
struct Pose {
  Pose();
  ~Pose();
  Pose(const Pose&) = delete;
  Pose& operator=(const Pose&) = delete;
  void Swap(Pose& other);
  // Each field a copy of `other`'s, kinds kept.
  void CopyFrom(const Pose& other);
  SValue px, py, pz, h, rz, rx, ry;
  double hx = 0, hy = 0;
};

// What sampling a row gave: a pose; none, with nothing wrong (a last-key column that is not a whole
// number from -1 up, or not a real), so the row is drawn with the pose the row before it left; or a
// missing cell, which the read has reported, and the row is skipped.
enum class Sampled { Posed, Unsettled, Fault };

// The pose of row `row` of `shapes` at `frame`, reading the fields the profile uses. A keyframe's frame
// and `frame` are compared by kind: reals within the tolerance, texts byte for byte, undefined always
// equal, pointers by address, other kinds never. A frame before the first keyframe takes block 0; a
// frame past the last keyframe holds the last one (with a last-key column of -1, the row's own
// columns 3 to 8). The blend between two keyframes is done by the value operations; the eased one
// calls the `sin` built-in through the host.
Sampled SampleRow(Host& host, CInstance* self, SValue* shapes, int32_t row, const SValue* frame, const Profile& profile,
                  Pose* pose);
// True when SampleRow gives a pose.
bool SamplePose(Host& host, CInstance* self, SValue* shapes, int32_t row, const SValue* frame, const Profile& profile,
                Pose* pose);

void Draw(Host& host, CInstance* self, CInstance* other, const Profile& profile);

// ---- Step -------------------------------------------------------------------------------------

// The argument order of the clamps: min(frame + speed, maxframe) or min(maxframe, frame + speed).
enum class ClampOrder : uint8_t { ValueFirst, LimitFirst };

struct StepProfile {
  ClampOrder order = ClampOrder::LimitFirst;
  double turn = 0;  // added to `direction` after the timeline moved (0: none)
  Hook postHook = nullptr;
};

void Step(Host& host, CInstance* self, const StepProfile& profile);

}  // namespace boxmodel
