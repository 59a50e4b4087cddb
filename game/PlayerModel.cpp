#include "game/PlayerModel.h"

#include "game/GameIndex.h"

namespace game {

namespace {

using boxmodel::Own;
using boxmodel::Row;
using boxmodel::Store;

// A block with one key at frame 0: closed, 24 steps, background texture, repeats 1 by 1. Only the
// part number, column 11, the pose and the two turns differ between the parts.
constexpr Row Block(double id, const char* name, const char* file, int32_t texture, double c11, double x, double y,
                    double z, double sx, double sy, double sz, double rz, double rx) {
  return Row{name, file, texture, {id, 3,        0, 0, 0, -1, 1,  24, 0,  0, 0, c11, 0, 0,  1, 1,
                                   0,  16777215, 1, x, y, z,  sx, sy, sz, 0, 0, rz,  0, rx, 0, 0}};
}

const Store kTextures[] = {
    {Own(islot::tex_fawnling_neck), bg::Briar_Bud_Skin},
    {Own(islot::tex_fawnling_head), bg::Briar_Bud_Face},
    {Own(islot::tex_fawnling_head_hide_other_faces), bg::Briar_Bud_Skin},
    {Own(islot::tex_fawnling_front_right_leg), bg::Briar_Bud_Skin},
    {Own(islot::tex_fawnling_front_left_leg), bg::Briar_Bud_Skin},
    {Own(islot::tex_fawnling_back_left_leg), bg::Briar_Bud_Skin},
    {Own(islot::tex_fawnling_back_right_leg), bg::Briar_Bud_Skin},
    {Own(islot::tex_fawnling_body), bg::Briar_Bud_Skin},
    {Own(islot::tex_fawnling_hair_1), bg::Briar_Bud_Hair},
    {Own(islot::tex_fawnling_hair_2), bg::Briar_Bud_Hair},
    {Own(islot::tex_fawnling_hair_3), bg::Briar_Bud_Hair},
    {Own(islot::tex_fawnling_tail_1), bg::Briar_Bud_Hair},
    {Own(islot::tex_fawnling_tail_2), bg::Briar_Bud_Hair},
    {Own(islot::tex_fawnling_tail_3), bg::Briar_Bud_Hair},
    {Own(islot::tex_fawnling_bow_1), bg::Briar_Bud_Bow},
    {Own(islot::tex_fawnling_bow_2), bg::Briar_Bud_Bow},
};

const Row kRows[] = {
    boxmodel::kRootRow,
    Block(6, "fawnling neck", "briar/neck.png", islot::tex_fawnling_neck, 1, 0, -2.5, 6, 1, 1, 1.5, 0, 0),
    Block(7, "fawnling head", "briar/head.png", islot::tex_fawnling_head, 1, 0, -3.5, 7.5, 4, 4, 4, 0, 0),
    Block(8, "fawnling head hide other faces", "briar/head_hide_other_faces.png",
          islot::tex_fawnling_head_hide_other_faces, 1, 0, -3.45, 7.45, 4.05, 4, 4.1, 0, 0),
    Block(1, "fawnling front right leg", "briar/front_right_leg.png", islot::tex_fawnling_front_right_leg, 0, -1.25,
          2.25, 0, 1.5, 1.5, 3, 0, 0),
    Block(2, "fawnling front left leg", "briar/front_left_leg.png", islot::tex_fawnling_front_left_leg, 0, 1.25, 2.25,
          0, 1.5, 1.5, 3, 0, 0),
    Block(3, "fawnling back left leg", "briar/back_left_leg.png", islot::tex_fawnling_back_left_leg, 0, 1.25, -2.25, 0,
          1.5, 1.5, 3, 0, 0),
    Block(4, "fawnling back right leg", "briar/back_right_leg.png", islot::tex_fawnling_back_right_leg, 0, -1.25, -2.25,
          0, 1.5, 1.5, 3, 0, 0),
    Block(5, "fawnling body", "briar/body.png", islot::tex_fawnling_body, 1, 0, 0, 3, 4, 6, 3, 0, 0),
    Block(12, "fawnling hair 1", "briar/hair_1.png", islot::tex_fawnling_hair_1, 1, 0, -3.5, 11.5, 2.8, 8.5, 1.5, 135,
          0),
    Block(13, "fawnling hair 2", "briar/hair_2.png", islot::tex_fawnling_hair_2, 1, 3, -6.5, 6.5, 2, 2, 6.5, 0, 0),
    Block(14, "fawnling hair 3", "briar/hair_3.png", islot::tex_fawnling_hair_3, 1, -3, -0.5, 6.5, 2, 2, 6.5, 0, 0),
    Block(17, "fawnling tail 1", "briar/tail_1.png", islot::tex_fawnling_tail_1, 1, 0, 3.55, 6.05, 1, 2.5, 1, 0, -45),
    Block(18, "fawnling tail 2", "briar/tail_2.png", islot::tex_fawnling_tail_2, 1, 0, 6.1, 5.75, 2, 4, 2, 0, 0),
    Block(19, "fawnling tail 3", "briar/tail_3.png", islot::tex_fawnling_tail_3, 1, 0, 7.1, 0.75, 2, 2, 5, 0, 0),
    Block(20, "fawnling bow 1", "briar/bow_1.png", islot::tex_fawnling_bow_1, 1, -0.3, 1, 11.05, 4, 2, 3, -35, -22.5),
    Block(21, "fawnling bow 2", "briar/bow_2.png", islot::tex_fawnling_bow_2, 1, -1.85, 1, 11.05, 4, 2, 3, 35, -22.5),
};

boxmodel::FigureKit MakeKit() {
  boxmodel::FigureKit kit{};
  kit.object = "obj_player";
  kit.model.textures = kTextures;
  kit.model.rows = kRows;
  kit.draw.tilt = boxmodel::Tilt::X;
  kit.draw.turn = true;
  kit.draw.heading = boxmodel::Heading::Slot;
  kit.draw.headingSlot = islot::moddir;
  return kit;
}

const boxmodel::FigureKit kPlayer = MakeKit();

}  // namespace

const boxmodel::FigureKit& PlayerModel() { return kPlayer; }

void PlayerModelCreate(boxmodel::Host& host, CInstance* self) { boxmodel::Create(host, self, kPlayer.model); }

void PlayerModelDraw(boxmodel::Host& host, CInstance* self, CInstance* other) {
  SValue direction = CodeValue_Undefined();
  host.GetBuiltin(self, varref::direction, &direction);
  if (SValue* moddir = host.Slot(self, islot::moddir)) {
    CodeValue_SetReal(moddir, (CodeValue_Kind(&direction) == VALUE_REAL ? direction.val : 0) + 270);
  }
  Value_Free(&direction);
  boxmodel::Draw(host, self, other, kPlayer.draw);
}

void PlayerModelStep(boxmodel::Host& host, CInstance* self) { boxmodel::Step(host, self, kPlayer.step); }

}  // namespace game
