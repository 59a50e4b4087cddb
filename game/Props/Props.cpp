#include "game/Props/Props.h"

#include <iterator>

#include "game/GameIndex.h"

namespace props {

namespace {

using boxmodel::Own;
using boxmodel::Row;
using boxmodel::Store;
using boxmodel::Tilt;
namespace S = game::islot;

// A row with one key at frame 0, white and opaque, repeats 1 by 1. Column 29 turns the part about x,
// column 30 about y; which one the renderer reads is the prop's profile.
constexpr Row PropRow(double id, double kind, const char* name, const char* file, int32_t texture, double closed,
                      double steps, double c11, double x, double y, double z, double sx, double sy, double sz,
                      double rx = 0, double ry = 0) {
  return Row{name, file, texture, {id, kind,     0, 0, 0, -1, closed, steps, 0,  0, 0, c11, 0, 0,  1,  1,
                                   0,  16777215, 1, x, y, z,  sx,     sy,    sz, 0, 0, 0,   0, rx, ry, 0}};
}
// The root: no texture, no shape, its sizes the model's scale.
constexpr Row Root(double sx, double sy, double sz) {
  return PropRow(0, 0, "all", "", -1, 0, 0, 0, 0, 0, 0, sx, sy, sz);
}

// ---- Well: rim, inner disc, a small disc by the post, two posts, the beam and the rope -----------
const Store kWellTextures[] = {
    {Own(S::tex_base), 56},   {Own(S::tex_base_1), 81},   {Own(S::tex_base_2), 89}, {Own(S::tex_pole_1), 89},
    {Own(S::tex_pole_2), 89}, {Own(S::tex_Hangpole), 89}, {Own(S::tex_rope), 91},
};
const Row kWellRows[] = {
    Root(4, 4, 4),
    PropRow(1, 4, "base", "", S::tex_base, 1, 24, 0, 0, 0, 0, 15, 15, 2),
    PropRow(6, 4, "base 1", "", S::tex_base_1, 1, 24, 0, 0, 0, 0, 14, 14, 2.05),
    PropRow(7, 4, "base 2", "", S::tex_base_2, 1, 24, 1, -7.7, 0, 9.9, 2, 2, 0.5, 0, 90),
    PropRow(2, 3, "pole 1", "", S::tex_pole_1, 1, 24, 1, 7.2, 0, 0, 0.5, 0.5, 10),
    PropRow(3, 3, "pole 2", "", S::tex_pole_2, 1, 24, 1, -7.2, 0, 0, 0.5, 0.5, 10),
    PropRow(4, 3, "Hangpole", "", S::tex_Hangpole, 1, 24, 1, 0, 0, 9.8, 14.9, 0.5, 0.5),
    PropRow(5, 4, "rope", "", S::tex_rope, 1, 24, 1, 0, 0, 0, 0.5, 0.5, 10),
};
// The well counts the tables eaten on this visit; its Create sets the count last.
const Store kWellAfter[] = {{Own(S::eaten), 0}};

// ---- Table: top, four legs, cup, plate and the food; the eaten table is the same without the food -
const Store kTableTextures[] = {
    {Own(S::tex_shape_1), 61}, {Own(S::tex_shape_2), 61}, {Own(S::tex_shape_3), 61}, {Own(S::tex_shape_4), 61},
    {Own(S::tex_shape_5), 61}, {Own(S::tex_Cup), 89},     {Own(S::tex_plate), 98},   {Own(S::tex_food), 87},
};
const Row kTableRows[] = {
    Root(2, 2, 2),
    PropRow(1, 3, "shape 1", "", S::tex_shape_1, 1, 24, 0, 0, 0, 3, 10, 5, 1),
    PropRow(2, 3, "shape 2", "", S::tex_shape_2, 1, 24, 1, 4.5, 2, 0, 1, 1, 3),
    PropRow(3, 3, "shape 3", "", S::tex_shape_3, 1, 24, 1, -4.5, 2, 0, 1, 1, 3),
    PropRow(4, 3, "shape 4", "", S::tex_shape_4, 1, 24, 1, -4.5, -2, 0, 1, 1, 3),
    PropRow(5, 3, "shape 5", "", S::tex_shape_5, 1, 24, 1, 4.5, -2, 0, 1, 1, 3),
    PropRow(6, 4, "Cup", "", S::tex_Cup, 1, 24, 1, 2.6, 0, 4, 0.5, 0.5, 0.75),
    PropRow(7, 4, "plate", "", S::tex_plate, 1, 24, 1, -2.65, 0, 4, 2, 2, 0.06),
    PropRow(8, 5, "food", "", S::tex_food, 1, 24, 1, -2.65, 0, 3.55, 1, 1, 1),
};
// The food's texture variable and row come last: the eaten table leaves both out.
constexpr size_t kFoodRows = 1;

// ---- Clothesline: two poles, the pole across them and three cones hanging point down ------------
const Store kClotheslineTextures[] = {
    {Own(S::tex_Pole_1), 69},  {Own(S::tex_Pole_2), 69},  {Own(S::tex_Horizontal_Pole), 68},
    {Own(S::tex_decor_1), 72}, {Own(S::tex_decor_2), 63}, {Own(S::tex_decor_3), 87},
};
const Row kClotheslineRows[] = {
    Root(2, 1, 1),
    PropRow(1, 4, "Pole 1", "", S::tex_Pole_1, 1, 24, 0, 10, 0, 0, 0.5, 0.5, 10),
    PropRow(2, 4, "Pole 2", "", S::tex_Pole_2, 1, 24, 0, -10, 0, 0, 0.5, 0.5, 10),
    PropRow(3, 3, "Horizontal Pole", "", S::tex_Horizontal_Pole, 1, 24, 1, 0, 0, 9.65, 20.35, 0.5, 0.5),
    PropRow(4, 6, "decor 1", "", S::tex_decor_1, 1, 24, 1, 5, 0, 4.85, 2, 0.6, 5),
    PropRow(5, 6, "decor 2", "", S::tex_decor_2, 1, 24, 1, 0, 0, 4.85, 2, 0.6, 5),
    PropRow(6, 6, "decor 3", "", S::tex_decor_3, 1, 24, 1, -5, 0, 4.85, 2, 0.6, 5),
};

// ---- Red gem: one open seven-sided cone, turned over to stand on its base ------------------------
const Store kGemTextures[] = {{Own(S::tex_shape_1), 97}};
const Row kGemRows[] = {
    Root(3, 3, 3),
    PropRow(1, 6, "shape 1", "props/red_gem.png", S::tex_shape_1, 0, 7, 0, 0, 0, 0, 5, 5, 3.5, 180),
};

// ---- Crank: a bar with a block at each end, set off to opposite sides ----------------------------
const Store kCrankTextures[] = {{Own(S::tex_handle), 84}, {Own(S::tex_bar), 100}, {Own(S::tex_cog), 100}};
const Row kCrankRows[] = {
    Root(1, 1, 1),
    PropRow(1, 3, "handle", "", S::tex_handle, 1, 24, 0, 2, -1.5, 0, 1, 2, 1),
    PropRow(2, 3, "bar", "", S::tex_bar, 1, 24, 1, 0, 0, 0, 5, 1, 1),
    PropRow(3, 3, "cog", "", S::tex_cog, 1, 24, 1, -2, 1.5, 0, 1, 2, 1),
};

boxmodel::ModelSpec Model(std::span<const Store> textures, std::span<const Row> rows,
                          std::span<const Store> post = {}) {
  boxmodel::ModelSpec m;
  m.textures = textures;
  m.rows = rows;
  m.post = post;
  return m;
}

// The prop form: no turn of its own, heading `direction`, the tilt about the scaled half height.
boxmodel::Profile Form(Tilt tilt) {
  boxmodel::Profile p;
  p.tilt = tilt;
  p.rootScale = true;
  return p;
}

const std::span<const Store> kTableAll(kTableTextures);
const std::span<const Row> kTableAllRows(kTableRows);

const PropKit kProps[] = {
    {"Well_Object", Model(kWellTextures, kWellRows, kWellAfter), Form(Tilt::Y)},
    {"Table", Model(kTableAll, kTableAllRows), Form(Tilt::Y)},
    {"Table_Eaten",
     Model(kTableAll.first(kTableAll.size() - kFoodRows), kTableAllRows.first(kTableAllRows.size() - kFoodRows)),
     Form(Tilt::Y)},
    {"Clothesline_Decor", Model(kClotheslineTextures, kClotheslineRows), Form(Tilt::Y)},
    {"Red_Gem", Model(kGemTextures, kGemRows), Form(Tilt::X)},
    {"The_CRANK", Model(kCrankTextures, kCrankRows), Form(Tilt::X)},
};
static_assert(std::size(kProps) == static_cast<size_t>(Prop::Count));

const boxmodel::StepProfile kStep{};

}  // namespace

const PropKit& Props(Prop prop) { return kProps[static_cast<int>(prop)]; }

void PropCreate(Prop prop, CInstance* self) { boxmodel::Create(boxmodel::RunnerHost(), self, Props(prop).model); }
void PropStepEvent(CInstance* self) { boxmodel::Step(boxmodel::RunnerHost(), self, kStep); }
void PropDraw(Prop prop, CInstance* self, CInstance* other) {
  boxmodel::Draw(boxmodel::RunnerHost(), self, other, Props(prop).draw);
}

}  // namespace props
