#include "game/BoxModel/Figures.h"

#include "game/GameIndex.h"

namespace boxmodel {

namespace {

namespace S = game::islot;

constexpr Row kRoot = kRootRow;

// A shape row with one key at frame 0: white, opaque, 24 steps, repeats 1 by 1.
constexpr Row Part(double id, const char* name, const char* file, int32_t texture, double c11, double x, double y,
                   double z, double sx, double sy, double sz, double rz, double ease, double rx, double ry,
                   double kind, double closed) {
  return Row{name, file, texture, {id, kind, 0, 0, 0, -1, closed, 24, 0, 0, 0, c11, 0, 0, 1, 1,
                                   0, 16777215, 1, x, y, z, sx, sy, sz, 0, 0, rz, ease, rx, ry, 0}};
}

// Carmody: 25 rows.
const Store kCarmodyTextures[] = {
    {Own(S::tex_fawnling_neck), 69},
    {Own(S::tex_fawnling_head), 66},
    {Own(S::tex_fawnling_head_hide_other_faces), 69},
    {Own(S::tex_fawnling_front_right_leg), 69},
    {Own(S::tex_fawnling_front_left_leg), 69},
    {Own(S::tex_fawnling_back_left_leg), 69},
    {Own(S::tex_fawnling_back_right_leg), 69},
    {Own(S::tex_fawnling_body), 69},
    {Own(S::tex_fawnling_hair_1), 67},
    {Own(S::tex_fawnling_hair_5), 68},
    {Own(S::tex_fawnling_hair_4), 68},
    {Own(S::tex_fawnling_hair_2), 67},
    {Own(S::tex_fawnling_hair_6), 68},
    {Own(S::tex_fawnling_hair_7), 68},
    {Own(S::tex_fawnling_hair_3), 67},
    {Own(S::tex_fawnling_hair_8), 68},
    {Own(S::tex_fawnling_hair_9), 68},
    {Own(S::tex_fawnling_tail_1), 67},
    {Own(S::tex_fawnling_tail_3), 68},
    {Own(S::tex_fawnling_tail_4), 68},
    {Own(S::tex_fawnling_tail_2), 67},
    {Own(S::tex_fawnling_tail_5), 68},
    {Own(S::tex_fawnling_tail_6), 68},
    {Own(S::tex_fawnling_flank_sigil), 70},
};
const Row kCarmodyRows[] = {
    kRoot,
    Part(6, "fawnling neck", "carmody/neck.png", S::tex_fawnling_neck, 1, 0, -2.5, 7, 1, 1, 1.5, 0, 0, 0, 0, 3, 1),
    Part(7, "fawnling head", "carmody/head.png", S::tex_fawnling_head, 1, 0, -3.5, 8.5, 4, 4, 4, 0, 0, 0, 0, 3, 1),
    Part(8, "fawnling head hide other faces", "carmody/head_hide_other_faces.png", S::tex_fawnling_head_hide_other_faces, 1, 0, -3.45, 8.45, 4.05, 4, 4.1, 0, 0, 0, 0, 3, 1),
    Part(1, "fawnling front right leg", "carmody/front_right_leg.png", S::tex_fawnling_front_right_leg, 0, -1.25, 2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(2, "fawnling front left leg", "carmody/front_left_leg.png", S::tex_fawnling_front_left_leg, 0, 1.25, 2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(3, "fawnling back left leg", "carmody/back_left_leg.png", S::tex_fawnling_back_left_leg, 0, 1.25, -2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(4, "fawnling back right leg", "carmody/back_right_leg.png", S::tex_fawnling_back_right_leg, 0, -1.25, -2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(5, "fawnling body", "carmody/body.png", S::tex_fawnling_body, 1, 0, 0, 4, 4, 6, 3, 0, 0, 0, 0, 3, 1),
    Part(12, "fawnling hair 1", "carmody/hair_1.png", S::tex_fawnling_hair_1, 1, 0, -3.5, 12.5, 2.8, 8.5, 1.5, 135, 0, 0, 0, 3, 1),
    Part(20, "fawnling hair 5", "carmody/hair_5.png", S::tex_fawnling_hair_5, 1, 0, -3.5, 12.5, 2.85, 8.5, 1.25, 135, 0, 0, 0, 3, 1),
    Part(19, "fawnling hair 4", "carmody/hair_4.png", S::tex_fawnling_hair_4, 1, 0, -3.5, 12.5, 1.25, 10.05, 1.55, 135, 0, 0, 0, 3, 1),
    Part(13, "fawnling hair 2", "carmody/hair_2.png", S::tex_fawnling_hair_2, 1, 3, -6.5, 7.5, 2, 2, 6.5, 0, 0, 0, 0, 3, 1),
    Part(21, "fawnling hair 6", "carmody/hair_6.png", S::tex_fawnling_hair_6, 1, 3, -6.5, 7.5, 1.25, 2.05, 6.5, 0, 0, 0, 0, 3, 1),
    Part(22, "fawnling hair 7", "carmody/hair_7.png", S::tex_fawnling_hair_7, 1, 3, -6.5, 7.5, 1.25, 2.05, 6.55, 90, 0, 0, 0, 3, 1),
    Part(14, "fawnling hair 3", "carmody/hair_3.png", S::tex_fawnling_hair_3, 1, -3, -0.5, 7.5, 2, 2, 6.5, 0, 0, 0, 0, 3, 1),
    Part(23, "fawnling hair 8", "carmody/hair_8.png", S::tex_fawnling_hair_8, 1, -3, -0.5, 7.5, 1.25, 2.05, 6.5, 0, 0, 0, 0, 3, 1),
    Part(24, "fawnling hair 9", "carmody/hair_9.png", S::tex_fawnling_hair_9, 1, -3, -0.5, 7.5, 1.25, 2.05, 6.5, 90, 0, 0, 0, 3, 1),
    Part(17, "fawnling tail 1", "carmody/tail_1.png", S::tex_fawnling_tail_1, 1, 0, 4.5, 5.5, 1.5, 3, 1.5, 0, 0, 0, 0, 3, 1),
    Part(25, "fawnling tail 3", "carmody/tail_3.png", S::tex_fawnling_tail_3, 1, 0, 4.5, 5.5, 0.75, 3, 1.55, 0, 0, 0, 0, 3, 1),
    Part(26, "fawnling tail 4", "carmody/tail_4.png", S::tex_fawnling_tail_4, 1, 0, 4.5, 5.5, 0.75, 3, 1.55, 0, 0, 0, 90, 3, 1),
    Part(18, "fawnling tail 2", "carmody/tail_2.png", S::tex_fawnling_tail_2, 1, 0, 5.1, 1.35, 2, 2, 5, 0, 0, 0, 0, 3, 1),
    Part(27, "fawnling tail 5", "carmody/tail_5.png", S::tex_fawnling_tail_5, 1, 0, 5.1, 1.35, 1, 2.05, 5, 0, 0, 0, 0, 3, 1),
    Part(28, "fawnling tail 6", "carmody/tail_6.png", S::tex_fawnling_tail_6, 1, 0, 5.1, 1.35, 1, 2.05, 5, 90, 0, 0, 0, 3, 1),
    Part(29, "fawnling flank sigil", "carmody/flank_sigil.png", S::tex_fawnling_flank_sigil, 1, 0, 1.75, 5.05, 4.05, 1.5, 1.5, 0, 0, 0, 0, 3, 1),
};

// Quillamine: 27 rows.
const Store kQuillamineTextures[] = {
    {Own(S::tex_fawnling_horn), 75},
    {Own(S::tex_fawnling_neck), 75},
    {Own(S::tex_fawnling_head), 71},
    {Own(S::tex_fawnling_head_hide_other_faces), 75},
    {Own(S::tex_fawnling_front_right_leg), 75},
    {Own(S::tex_fawnling_front_left_leg), 75},
    {Own(S::tex_fawnling_back_left_leg), 75},
    {Own(S::tex_fawnling_back_right_leg), 75},
    {Own(S::tex_fawnling_body), 75},
    {Own(S::tex_fawnling_hair_1), 72},
    {Own(S::tex_fawnling_hair_5), 73},
    {Own(S::tex_fawnling_hair_6), 74},
    {Own(S::tex_fawnling_hair_2), 72},
    {Own(S::tex_fawnling_hair_3), 72},
    {Own(S::tex_fawnling_hair_7), 73},
    {Own(S::tex_fawnling_hair_8), 74},
    {Own(S::tex_fawnling_hair_4), 72},
    {Own(S::tex_fawnling_hair_9), 73},
    {Own(S::tex_fawnling_hair_10), 74},
    {Own(S::tex_fawnling_tail_1), 72},
    {Own(S::tex_fawnling_tail_3), 73},
    {Own(S::tex_fawnling_tail_4), 74},
    {Own(S::tex_fawnling_tail_2), 72},
    {Own(S::tex_fawnling_tail_5), 73},
    {Own(S::tex_fawnling_tail_6), 74},
    {Own(S::tex_fawnling_flank_sigil), 76},
};
const Row kQuillamineRows[] = {
    kRoot,
    Part(24, "fawnling horn", "quillamine/horn.png", S::tex_fawnling_horn, 1, 0, -5.5, 11.6, 2, 2, 3, 0, 0, 135, 0, 6, 0),
    Part(6, "fawnling neck", "quillamine/neck.png", S::tex_fawnling_neck, 1, 0, -2.5, 7, 1, 1, 1.5, 0, 0, 0, 0, 3, 1),
    Part(7, "fawnling head", "quillamine/head.png", S::tex_fawnling_head, 1, 0, -3.5, 8.5, 4, 4, 4, 0, 0, 0, 0, 3, 1),
    Part(8, "fawnling head hide other faces", "quillamine/head_hide_other_faces.png", S::tex_fawnling_head_hide_other_faces, 1, 0, -3.45, 8.45, 4.05, 4, 4.1, 0, 0, 0, 0, 3, 1),
    Part(1, "fawnling front right leg", "quillamine/front_right_leg.png", S::tex_fawnling_front_right_leg, 0, -1.25, 2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(2, "fawnling front left leg", "quillamine/front_left_leg.png", S::tex_fawnling_front_left_leg, 0, 1.25, 2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(3, "fawnling back left leg", "quillamine/back_left_leg.png", S::tex_fawnling_back_left_leg, 0, 1.25, -2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(4, "fawnling back right leg", "quillamine/back_right_leg.png", S::tex_fawnling_back_right_leg, 0, -1.25, -2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(5, "fawnling body", "quillamine/body.png", S::tex_fawnling_body, 1, 0, 0, 4, 4, 6, 3, 0, 0, 0, 0, 3, 1),
    Part(12, "fawnling hair 1", "quillamine/hair_1.png", S::tex_fawnling_hair_1, 1, 0, -3.5, 12.5, 2.8, 8.5, 1.5, 135, 0, 0, 0, 3, 1),
    Part(25, "fawnling hair 5", "quillamine/hair_5.png", S::tex_fawnling_hair_5, 1, 0, -3.5, 12.55, 0.3, 11.35, 1.5, 135, 0, 0, 0, 3, 1),
    Part(26, "fawnling hair 6", "quillamine/hair_6.png", S::tex_fawnling_hair_6, 1, -0.2, -3.7, 12.55, 0.3, 11.35, 1.5, 135, 0, 0, 0, 3, 1),
    Part(13, "fawnling hair 2", "quillamine/hair_2.png", S::tex_fawnling_hair_2, 1, 3, -6.5, 12.5, 2, 2, 1.5, 0, 0, 0, 0, 3, 1),
    Part(14, "fawnling hair 3", "quillamine/hair_3.png", S::tex_fawnling_hair_3, 1, -3, -0.5, 7.5, 2, 2, 6.5, 0, 0, 0, 0, 3, 1),
    Part(27, "fawnling hair 7", "quillamine/hair_7.png", S::tex_fawnling_hair_7, 1, -3, 0.3, 7.55, 2.05, 0.3, 6.4, 0, 0, 0, 0, 3, 1),
    Part(28, "fawnling hair 8", "quillamine/hair_8.png", S::tex_fawnling_hair_8, 1, -3, 0, 7.55, 2.05, 0.3, 6.4, 0, 0, 0, 0, 3, 1),
    Part(17, "fawnling hair 4", "quillamine/hair_4.png", S::tex_fawnling_hair_4, 1, -3, -2, 7.5, 2, 1, 2, 0, 0, 0, 0, 3, 1),
    Part(29, "fawnling hair 9", "quillamine/hair_9.png", S::tex_fawnling_hair_9, 1, -3, -1.15, 7.55, 2.05, 2.75, 0.3, 0, 0, 0, 0, 3, 1),
    Part(30, "fawnling hair 10", "quillamine/hair_10.png", S::tex_fawnling_hair_10, 1, -3, -1.15, 7.85, 2.05, 2.75, 0.3, 0, 0, 0, 0, 3, 1),
    Part(18, "fawnling tail 1", "quillamine/tail_1.png", S::tex_fawnling_tail_1, 1, 0, 4.3, 5.85, 2, 4, 2, 0, 0, -22.5, 0, 3, 1),
    Part(20, "fawnling tail 3", "quillamine/tail_3.png", S::tex_fawnling_tail_3, 1, 0, 4.3, 6.7, 2.05, 5.3, 0.3, 0, 0, -22.5, 0, 3, 1),
    Part(21, "fawnling tail 4", "quillamine/tail_4.png", S::tex_fawnling_tail_4, 1, 0, 4.3, 6.4, 2.05, 5.3, 0.3, 0, 0, -22.5, 0, 3, 1),
    Part(19, "fawnling tail 2", "quillamine/tail_2.png", S::tex_fawnling_tail_2, 1, 0, 6.75, 1.55, 2, 2, 7, 0, 0, 0, 0, 3, 1),
    Part(22, "fawnling tail 5", "quillamine/tail_5.png", S::tex_fawnling_tail_5, 1, 0, 6.75, 1.5, 2.05, 0.3, 6.45, 0, 0, 0, 0, 3, 1),
    Part(23, "fawnling tail 6", "quillamine/tail_6.png", S::tex_fawnling_tail_6, 1, 0, 6.45, 1.5, 2.05, 0.3, 6.45, 0, 0, 0, 0, 3, 1),
    Part(31, "fawnling flank sigil", "quillamine/flank_sigil.png", S::tex_fawnling_flank_sigil, 1, 0, 1.75, 5.05, 4.05, 1.5, 1.5, 0, 0, 0, 0, 3, 1),
};

// Lissel: 15 rows.
const Store kLisselTextures[] = {
    {Own(S::tex_fawnling_neck), 79},
    {Own(S::tex_fawnling_head), 77},
    {Own(S::tex_fawnling_head_hide_other_faces), 79},
    {Own(S::tex_fawnling_front_right_leg), 79},
    {Own(S::tex_fawnling_front_left_leg), 79},
    {Own(S::tex_fawnling_back_left_leg), 79},
    {Own(S::tex_fawnling_back_right_leg), 79},
    {Own(S::tex_fawnling_body), 79},
    {Own(S::tex_fawnling_hair_1), 78},
    {Own(S::tex_fawnling_hair_2), 78},
    {Own(S::tex_fawnling_hair_3), 78},
    {Own(S::tex_fawnling_tail_1), 78},
    {Own(S::tex_fawnling_tail_2), 78},
    {Own(S::tex_fawnling_tail_3), 78},
};
const Row kLisselRows[] = {
    kRoot,
    Part(6, "fawnling neck", "lissel/neck.png", S::tex_fawnling_neck, 1, 0, -2.5, 4.5, 1, 1, 1.5, 0, 0, 0, 0, 3, 1),
    Part(7, "fawnling head", "lissel/head.png", S::tex_fawnling_head, 1, 0, -3.5, 6, 4, 4, 4, 0, 0, 0, 0, 3, 1),
    Part(8, "fawnling head hide other faces", "lissel/head_hide_other_faces.png", S::tex_fawnling_head_hide_other_faces, 1, 0, -3.45, 5.95, 4.05, 4, 4.1, 0, 0, 0, 0, 3, 1),
    Part(1, "fawnling front right leg", "lissel/front_right_leg.png", S::tex_fawnling_front_right_leg, 0, -1.25, 1.65, -0.6, 1.5, 1.5, 2.7, 0, 0, 90, 0, 3, 1),
    Part(2, "fawnling front left leg", "lissel/front_left_leg.png", S::tex_fawnling_front_left_leg, 0, 1.25, 1.65, -0.6, 1.5, 1.5, 2.7, 0, 0, 90, 0, 3, 1),
    Part(3, "fawnling back left leg", "lissel/back_left_leg.png", S::tex_fawnling_back_left_leg, 0, 1.25, -2.25, -1.25, 1.5, 1.5, 4, 0, 0, 90, 0, 3, 1),
    Part(4, "fawnling back right leg", "lissel/back_right_leg.png", S::tex_fawnling_back_right_leg, 0, -1.25, -2.25, -1.25, 1.5, 1.5, 4, 0, 0, 90, 0, 3, 1),
    Part(5, "fawnling body", "lissel/body.png", S::tex_fawnling_body, 1, 0, 0, 1.5, 4, 6, 3, 0, 0, 0, 0, 3, 1),
    Part(12, "fawnling hair 1", "lissel/hair_1.png", S::tex_fawnling_hair_1, 1, 0, -3.5, 10, 2.8, 8.5, 1.5, 135, 0, 0, 0, 3, 1),
    Part(13, "fawnling hair 2", "lissel/hair_2.png", S::tex_fawnling_hair_2, 1, 3, -6.5, 5, 2, 2, 6.5, 0, 0, 0, 0, 3, 1),
    Part(14, "fawnling hair 3", "lissel/hair_3.png", S::tex_fawnling_hair_3, 1, -3, -0.5, 5, 2, 2, 6.5, 0, 0, 0, 0, 3, 1),
    Part(15, "fawnling tail 1", "lissel/tail_1.png", S::tex_fawnling_tail_1, 1, 1.1, 3.6, 1.65, 2, 5, 2, 45, 0, 22.5, 0, 3, 1),
    Part(16, "fawnling tail 2", "lissel/tail_2.png", S::tex_fawnling_tail_2, 1, 3, 3.65, 0.65, 2, 5, 2, -45, 0, -22.5, -22.5, 3, 1),
    Part(17, "fawnling tail 3", "lissel/tail_3.png", S::tex_fawnling_tail_3, 1, 4.3, -0.25, 0, 2, 5.5, 2, 0, 0, 0, 0, 3, 1),
};

// Fernwick: 14 rows.
const Store kFernwickTextures[] = {
    {Own(S::tex_fawnling_neck), 87},
    {Own(S::tex_fawnling_head), 85},
    {Own(S::tex_fawnling_head_hide_other_faces), 87},
    {Own(S::tex_fawnling_front_right_leg), 87},
    {Own(S::tex_fawnling_front_left_leg), 87},
    {Own(S::tex_fawnling_back_left_leg), 87},
    {Own(S::tex_fawnling_back_right_leg), 87},
    {Own(S::tex_fawnling_body), 87},
    {Own(S::tex_fawnling_hair_1), 86},
    {Own(S::tex_fawnling_hair_2), 86},
    {Own(S::tex_fawnling_hair_3), 86},
    {Own(S::tex_fawnling_tail_1), 86},
    {Own(S::tex_fawnling_tail_2), 86},
};
const Row kFernwickRows[] = {
    kRoot,
    Part(6, "fawnling neck", "fernwick/neck.png", S::tex_fawnling_neck, 1, 0, -2.5, 7, 1, 1, 1.5, 0, 0, 0, 0, 3, 1),
    Part(7, "fawnling head", "fernwick/head.png", S::tex_fawnling_head, 1, 0, -3.5, 8.5, 4, 4, 4, 0, 0, 0, 0, 3, 1),
    Part(8, "fawnling head hide other faces", "fernwick/head_hide_other_faces.png", S::tex_fawnling_head_hide_other_faces, 1, 0, -3.45, 8.45, 4.05, 4, 4.1, 0, 0, 0, 0, 3, 1),
    Part(1, "fawnling front right leg", "fernwick/front_right_leg.png", S::tex_fawnling_front_right_leg, 0, -1.25, 0.25, 0, 1.5, 2.75, 2.25, 0, 0, 0, 0, 3, 1),
    Part(2, "fawnling front left leg", "fernwick/front_left_leg.png", S::tex_fawnling_front_left_leg, 0, 1.25, 0.25, 0, 1.5, 2.75, 2.25, 0, 0, 0, 0, 3, 1),
    Part(3, "fawnling back left leg", "fernwick/back_left_leg.png", S::tex_fawnling_back_left_leg, 0, 1.25, -2.7, 0, 1.5, 1.5, 6.65, 0, 0, 0, 0, 3, 1),
    Part(4, "fawnling back right leg", "fernwick/back_right_leg.png", S::tex_fawnling_back_right_leg, 0, -1.25, -2.7, 0, 1.5, 1.5, 6.65, 0, 0, 0, 0, 3, 1),
    Part(5, "fawnling body", "fernwick/body.png", S::tex_fawnling_body, 1, 0, -0.9, 3, 4, 6, 3, 0, 0, 67.5, 0, 3, 1),
    Part(18, "fawnling hair 1", "fernwick/hair_1.png", S::tex_fawnling_hair_1, 1, 0.25, -2.9, 11.05, 5, 5, 2, 0, 0, 0, 0, 3, 1),
    Part(19, "fawnling hair 2", "fernwick/hair_2.png", S::tex_fawnling_hair_2, 1, 1.75, -2.9, 8.05, 2, 5, 5, 0, 0, 0, 0, 3, 1),
    Part(20, "fawnling hair 3", "fernwick/hair_3.png", S::tex_fawnling_hair_3, 1, 0.25, -1.4, 7.55, 5, 2, 5.5, 0, 0, 0, 0, 3, 1),
    Part(21, "fawnling tail 1", "fernwick/tail_1.png", S::tex_fawnling_tail_1, 1, 0, 3.1, 3, 1, 3.65, 1, 0, 0, -22.5, 0, 3, 1),
    Part(22, "fawnling tail 2", "fernwick/tail_2.png", S::tex_fawnling_tail_2, 1, 0, 6.05, 0, 3, 3, 4.6, 0, 0, 0, 0, 3, 1),
};

// Lissel_Nightmare: 14 rows.
const Store kLisselNightmareTextures[] = {
    {Own(S::tex_fawnling_neck), 78},
    {Own(S::tex_fawnling_head), 83},
    {Own(S::tex_fawnling_head_hide_other_faces), 78},
    {Own(S::tex_fawnling_front_right_leg), 78},
    {Own(S::tex_fawnling_front_left_leg), 78},
    {Own(S::tex_fawnling_back_left_leg), 78},
    {Own(S::tex_fawnling_back_right_leg), 78},
    {Own(S::tex_fawnling_body), 78},
    {Own(S::tex_fawnling_hair_1), 81},
    {Own(S::tex_fawnling_hair_2), 81},
    {Own(S::tex_fawnling_hair_3), 81},
    {Own(S::tex_fawnling_tail_1), 81},
    {Own(S::tex_fawnling_tail_2), 81},
};
const Row kLisselNightmareRows[] = {
    kRoot,
    Part(6, "fawnling neck", "lissel_nightmare/neck.png", S::tex_fawnling_neck, 1, 0, -2.5, 7, 1, 1, 1.5, 0, 0, 0, 0, 3, 1),
    Part(7, "fawnling head", "lissel_nightmare/head.png", S::tex_fawnling_head, 1, 0, -3.5, 8.5, 4, 4, 4, 0, 0, 0, 0, 3, 1),
    Part(8, "fawnling head hide other faces", "lissel_nightmare/head_hide_other_faces.png", S::tex_fawnling_head_hide_other_faces, 1, 0, -3.45, 8.45, 4.05, 4, 4.1, 0, 0, 0, 0, 3, 1),
    Part(1, "fawnling front right leg", "lissel_nightmare/front_right_leg.png", S::tex_fawnling_front_right_leg, 0, -1.25, 2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(2, "fawnling front left leg", "lissel_nightmare/front_left_leg.png", S::tex_fawnling_front_left_leg, 0, 1.25, 2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(3, "fawnling back left leg", "lissel_nightmare/back_left_leg.png", S::tex_fawnling_back_left_leg, 0, 1.25, -2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(4, "fawnling back right leg", "lissel_nightmare/back_right_leg.png", S::tex_fawnling_back_right_leg, 0, -1.25, -2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(5, "fawnling body", "lissel_nightmare/body.png", S::tex_fawnling_body, 1, 0, 0, 4, 4, 6, 3, 0, 0, 0, 0, 3, 1),
    Part(18, "fawnling hair 1", "lissel_nightmare/hair_1.png", S::tex_fawnling_hair_1, 1, 0.25, -2.9, 11.05, 5, 5, 2, 0, 0, 0, 0, 3, 1),
    Part(19, "fawnling hair 2", "lissel_nightmare/hair_2.png", S::tex_fawnling_hair_2, 1, 1.75, -2.9, 8.05, 2, 5, 5, 0, 0, 0, 0, 3, 1),
    Part(20, "fawnling hair 3", "lissel_nightmare/hair_3.png", S::tex_fawnling_hair_3, 1, 0.25, -1.4, 7.55, 5, 2, 5.5, 0, 0, 0, 0, 3, 1),
    Part(21, "fawnling tail 1", "lissel_nightmare/tail_1.png", S::tex_fawnling_tail_1, 1, 0, 3.1, 6.4, 1, 5, 1, 0, 0, -22.5, 0, 3, 1),
    Part(22, "fawnling tail 2", "lissel_nightmare/tail_2.png", S::tex_fawnling_tail_2, 1, 0, 6.75, 1.35, 3, 3, 7, 0, 0, 0, 0, 3, 1),
};

// Nightmare: 9 rows.
const Store kNightmareTextures[] = {
    {Own(S::tex_fawnling_neck), 81},
    {Own(S::tex_fawnling_head), 80},
    {Own(S::tex_fawnling_head_hide_other_faces), 81},
    {Own(S::tex_fawnling_front_right_leg), 81},
    {Own(S::tex_fawnling_front_left_leg), 81},
    {Own(S::tex_fawnling_back_left_leg), 81},
    {Own(S::tex_fawnling_back_right_leg), 81},
    {Own(S::tex_fawnling_body), 81},
};
const Row kNightmareRows[] = {
    kRoot,
    Part(6, "fawnling neck", "nightmare/neck.png", S::tex_fawnling_neck, 1, 0, -2.5, 7, 1, 1, 1.5, 0, 0, 0, 0, 3, 1),
    Part(7, "fawnling head", "nightmare/head.png", S::tex_fawnling_head, 1, 0, -3.5, 8.5, 4, 4, 4, 0, 0, 0, 0, 3, 1),
    Part(8, "fawnling head hide other faces", "nightmare/head_hide_other_faces.png", S::tex_fawnling_head_hide_other_faces, 1, 0, -3.45, 8.45, 4.05, 4, 4.1, 0, 0, 0, 0, 3, 1),
    Part(1, "fawnling front right leg", "nightmare/front_right_leg.png", S::tex_fawnling_front_right_leg, 0, -1.25, 2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(2, "fawnling front left leg", "nightmare/front_left_leg.png", S::tex_fawnling_front_left_leg, 0, 1.25, 2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(3, "fawnling back left leg", "nightmare/back_left_leg.png", S::tex_fawnling_back_left_leg, 0, 1.25, -2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(4, "fawnling back right leg", "nightmare/back_right_leg.png", S::tex_fawnling_back_right_leg, 0, -1.25, -2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(5, "fawnling body", "nightmare/body.png", S::tex_fawnling_body, 1, 0, 0, 4, 4, 6, 3, 0, 0, 0, 0, 3, 1),
};

// Nightmare_Grimwarden: 9 rows.
const Store kNightmareGrimwardenTextures[] = {
    {Own(S::tex_fawnling_neck), 78},
    {Own(S::tex_fawnling_head), 83},
    {Own(S::tex_fawnling_head_hide_other_faces), 78},
    {Own(S::tex_fawnling_front_right_leg), 78},
    {Own(S::tex_fawnling_front_left_leg), 78},
    {Own(S::tex_fawnling_back_left_leg), 78},
    {Own(S::tex_fawnling_back_right_leg), 78},
    {Own(S::tex_fawnling_body), 78},
};
const Row kNightmareGrimwardenRows[] = {
    kRoot,
    Part(6, "fawnling neck", "nightmare_grimwarden/neck.png", S::tex_fawnling_neck, 1, 0, -2.5, 7, 1, 1, 1.5, 0, 0, 0, 0, 3, 1),
    Part(7, "fawnling head", "nightmare_grimwarden/head.png", S::tex_fawnling_head, 1, 0, -3.5, 8.5, 4, 4, 4, 0, 0, 0, 0, 3, 1),
    Part(8, "fawnling head hide other faces", "nightmare_grimwarden/head_hide_other_faces.png", S::tex_fawnling_head_hide_other_faces, 1, 0, -3.45, 8.45, 4.05, 4, 4.1, 0, 0, 0, 0, 3, 1),
    Part(1, "fawnling front right leg", "nightmare_grimwarden/front_right_leg.png", S::tex_fawnling_front_right_leg, 0, -1.25, 2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(2, "fawnling front left leg", "nightmare_grimwarden/front_left_leg.png", S::tex_fawnling_front_left_leg, 0, 1.25, 2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(3, "fawnling back left leg", "nightmare_grimwarden/back_left_leg.png", S::tex_fawnling_back_left_leg, 0, 1.25, -2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(4, "fawnling back right leg", "nightmare_grimwarden/back_right_leg.png", S::tex_fawnling_back_right_leg, 0, -1.25, -2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(5, "fawnling body", "nightmare_grimwarden/body.png", S::tex_fawnling_body, 1, 0, 0, 4, 4, 6, 3, 0, 0, 0, 0, 3, 1),
};

// Ashmane: 14 rows.
const Store kAshmaneTextures[] = {
    {Own(S::tex_fawnling_neck), 89},
    {Own(S::tex_fawnling_head), 88},
    {Own(S::tex_fawnling_head_hide_other_faces), 89},
    {Own(S::tex_fawnling_front_right_leg), 89},
    {Own(S::tex_fawnling_front_left_leg), 89},
    {Own(S::tex_fawnling_back_left_leg), 89},
    {Own(S::tex_fawnling_back_right_leg), 89},
    {Own(S::tex_fawnling_body), 89},
    {Own(S::tex_fawnling_hair_1), 81},
    {Own(S::tex_fawnling_hair_2), 81},
    {Own(S::tex_fawnling_hair_3), 81},
    {Own(S::tex_fawnling_tail_1), 81},
    {Own(S::tex_fawnling_tail_2), 81},
};
const Row kAshmaneRows[] = {
    kRoot,
    Part(6, "fawnling neck", "ashmane/neck.png", S::tex_fawnling_neck, 1, 0, -2.5, 7, 1, 1, 1.5, 0, 0, 0, 0, 3, 1),
    Part(7, "fawnling head", "ashmane/head.png", S::tex_fawnling_head, 1, 0, -4, 8.5, 4, 5, 4, 0, 0, 0, 0, 3, 1),
    Part(8, "fawnling head hide other faces", "ashmane/head_hide_other_faces.png", S::tex_fawnling_head_hide_other_faces, 1, 0, -3.95, 8.45, 4.05, 5, 4.1, 0, 0, 0, 0, 3, 1),
    Part(1, "fawnling front right leg", "ashmane/front_right_leg.png", S::tex_fawnling_front_right_leg, 0, -1.25, 2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(2, "fawnling front left leg", "ashmane/front_left_leg.png", S::tex_fawnling_front_left_leg, 0, 1.25, 2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(3, "fawnling back left leg", "ashmane/back_left_leg.png", S::tex_fawnling_back_left_leg, 0, 1.25, -2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(4, "fawnling back right leg", "ashmane/back_right_leg.png", S::tex_fawnling_back_right_leg, 0, -1.25, -2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(5, "fawnling body", "ashmane/body.png", S::tex_fawnling_body, 1, 0, 0, 4, 4, 6, 3, 0, 0, 0, 0, 3, 1),
    Part(18, "fawnling hair 1", "ashmane/hair_1.png", S::tex_fawnling_hair_1, 1, 0.25, -3.45, 11.05, 5, 6, 2, 0, 0, 0, 0, 3, 1),
    Part(19, "fawnling hair 2", "ashmane/hair_2.png", S::tex_fawnling_hair_2, 1, 1.75, -3.45, 8.05, 2, 6, 5, 0, 1024, 0, 0, 3, 1),
    Part(20, "fawnling hair 3", "ashmane/hair_3.png", S::tex_fawnling_hair_3, 1, 0.25, -1.4, 7.55, 5, 2, 5.5, 0, 0, 0, 0, 3, 1),
    Part(21, "fawnling tail 1", "ashmane/tail_1.png", S::tex_fawnling_tail_1, 1, 0, 3.1, 6.4, 1, 5, 1, 0, 0, -22.5, 0, 3, 1),
    Part(22, "fawnling tail 2", "ashmane/tail_2.png", S::tex_fawnling_tail_2, 1, 0, 6.75, 1.35, 3, 3, 7, 0, 0, 0, 0, 3, 1),
};

// Tamberlin: 14 rows.
const Store kTamberlinTextures[] = {
    {Own(S::tex_fawnling_neck), 92},
    {Own(S::tex_fawnling_head), 90},
    {Own(S::tex_fawnling_head_hide_other_faces), 92},
    {Own(S::tex_fawnling_front_right_leg), 92},
    {Own(S::tex_fawnling_front_left_leg), 92},
    {Own(S::tex_fawnling_back_left_leg), 92},
    {Own(S::tex_fawnling_back_right_leg), 92},
    {Own(S::tex_fawnling_body), 92},
    {Own(S::tex_fawnling_hair_1), 91},
    {Own(S::tex_fawnling_hair_2), 91},
    {Own(S::tex_fawnling_hair_3), 91},
    {Own(S::tex_fawnling_tail_1), 91},
    {Own(S::tex_fawnling_tail_2), 91},
};
const Row kTamberlinRows[] = {
    kRoot,
    Part(6, "fawnling neck", "tamberlin/neck.png", S::tex_fawnling_neck, 1, 0, -2.5, 7, 1, 1, 1.5, 0, 0, 0, 0, 3, 1),
    Part(7, "fawnling head", "tamberlin/head.png", S::tex_fawnling_head, 1, 0, -4, 8.5, 4, 5, 4, 0, 0, 0, 0, 3, 1),
    Part(8, "fawnling head hide other faces", "tamberlin/head_hide_other_faces.png", S::tex_fawnling_head_hide_other_faces, 1, 0, -3.95, 8.45, 4.05, 5, 4.1, 0, 0, 0, 0, 3, 1),
    Part(1, "fawnling front right leg", "tamberlin/front_right_leg.png", S::tex_fawnling_front_right_leg, 0, -1.25, 2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(2, "fawnling front left leg", "tamberlin/front_left_leg.png", S::tex_fawnling_front_left_leg, 0, 1.25, 2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(3, "fawnling back left leg", "tamberlin/back_left_leg.png", S::tex_fawnling_back_left_leg, 0, 1.25, -2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(4, "fawnling back right leg", "tamberlin/back_right_leg.png", S::tex_fawnling_back_right_leg, 0, -1.25, -2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(5, "fawnling body", "tamberlin/body.png", S::tex_fawnling_body, 1, 0, 0, 4, 4, 6, 3, 0, 0, 0, 0, 3, 1),
    Part(18, "fawnling hair 1", "tamberlin/hair_1.png", S::tex_fawnling_hair_1, 1, 0.25, -3.45, 11.05, 5, 6, 3, 0, 0, 0, 0, 3, 1),
    Part(19, "fawnling hair 2", "tamberlin/hair_2.png", S::tex_fawnling_hair_2, 1, 1.75, -3.45, 8.05, 2, 6, 5, 0, 1024, 0, 0, 3, 1),
    Part(20, "fawnling hair 3", "tamberlin/hair_3.png", S::tex_fawnling_hair_3, 1, 0.25, -1.4, 7.55, 5, 2, 5.5, 0, 0, 0, 0, 3, 1),
    Part(21, "fawnling tail 1", "tamberlin/tail_1.png", S::tex_fawnling_tail_1, 1, 0, 3.1, 6.4, 1, 5, 1, 0, 0, -22.5, 0, 3, 1),
    Part(22, "fawnling tail 2", "tamberlin/tail_2.png", S::tex_fawnling_tail_2, 1, 0, 6.75, 1.35, 3, 3, 7, 0, 0, 0, 0, 3, 1),
};

// Castrel: 14 rows.
const Store kCastrelTextures[] = {
    {Own(S::tex_fawnling_neck), 95},
    {Own(S::tex_fawnling_head), 93},
    {Own(S::tex_fawnling_head_hide_other_faces), 95},
    {Own(S::tex_fawnling_front_right_leg), 95},
    {Own(S::tex_fawnling_front_left_leg), 95},
    {Own(S::tex_fawnling_back_left_leg), 95},
    {Own(S::tex_fawnling_back_right_leg), 95},
    {Own(S::tex_fawnling_body), 95},
    {Own(S::tex_fawnling_hair_1), 94},
    {Own(S::tex_fawnling_hair_2), 94},
    {Own(S::tex_fawnling_hair_3), 94},
    {Own(S::tex_fawnling_tail_1), 94},
    {Own(S::tex_fawnling_tail_2), 94},
};
const Row kCastrelRows[] = {
    kRoot,
    Part(6, "fawnling neck", "castrel/neck.png", S::tex_fawnling_neck, 1, 0, -2.5, 7, 1, 1, 1.5, 0, 0, 0, 0, 3, 1),
    Part(7, "fawnling head", "castrel/head.png", S::tex_fawnling_head, 1, 0, -4, 8.5, 4, 5, 4, 0, 0, 0, 0, 3, 1),
    Part(8, "fawnling head hide other faces", "castrel/head_hide_other_faces.png", S::tex_fawnling_head_hide_other_faces, 1, 0, -3.95, 8.45, 4.05, 5, 4.1, 0, 0, 0, 0, 3, 1),
    Part(1, "fawnling front right leg", "castrel/front_right_leg.png", S::tex_fawnling_front_right_leg, 0, -1.25, 2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(2, "fawnling front left leg", "castrel/front_left_leg.png", S::tex_fawnling_front_left_leg, 0, 1.25, 2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(3, "fawnling back left leg", "castrel/back_left_leg.png", S::tex_fawnling_back_left_leg, 0, 1.25, -2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(4, "fawnling back right leg", "castrel/back_right_leg.png", S::tex_fawnling_back_right_leg, 0, -1.25, -2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(5, "fawnling body", "castrel/body.png", S::tex_fawnling_body, 1, 0, 0, 4, 4, 6, 3, 0, 0, 0, 0, 3, 1),
    Part(18, "fawnling hair 1", "castrel/hair_1.png", S::tex_fawnling_hair_1, 1, 0.25, -3.45, 11.05, 5, 6, 2, 0, 0, 0, 0, 3, 1),
    Part(19, "fawnling hair 2", "castrel/hair_2.png", S::tex_fawnling_hair_2, 1, 1.75, -3.45, 8.05, 2, 6, 5, 0, 1024, 0, 0, 3, 1),
    Part(20, "fawnling hair 3", "castrel/hair_3.png", S::tex_fawnling_hair_3, 1, 0.25, -1.4, 7.55, 5, 2, 5.5, 0, 0, 0, 0, 3, 1),
    Part(21, "fawnling tail 1", "castrel/tail_1.png", S::tex_fawnling_tail_1, 1, 0, 3.1, 6.4, 1, 5, 1, 0, 0, -22.5, 0, 3, 1),
    Part(22, "fawnling tail 2", "castrel/tail_2.png", S::tex_fawnling_tail_2, 1, 0, 6.75, 3.35, 3, 3, 5, 0, 0, 0, 0, 3, 1),
};

// Wrenna: 14 rows.
const Store kWrennaTextures[] = {
    {Own(S::tex_fawnling_neck), 98},
    {Own(S::tex_fawnling_head), 96},
    {Own(S::tex_fawnling_head_hide_other_faces), 98},
    {Own(S::tex_fawnling_front_right_leg), 98},
    {Own(S::tex_fawnling_front_left_leg), 98},
    {Own(S::tex_fawnling_back_left_leg), 98},
    {Own(S::tex_fawnling_back_right_leg), 98},
    {Own(S::tex_fawnling_body), 98},
    {Own(S::tex_fawnling_hair_1), 97},
    {Own(S::tex_fawnling_hair_2), 97},
    {Own(S::tex_fawnling_hair_3), 97},
    {Own(S::tex_fawnling_tail_1), 97},
    {Own(S::tex_fawnling_tail_2), 97},
};
const Row kWrennaRows[] = {
    kRoot,
    Part(6, "fawnling neck", "wrenna/neck.png", S::tex_fawnling_neck, 1, 0, -2.5, 7, 1, 1, 1.5, 0, 0, 0, 0, 3, 1),
    Part(7, "fawnling head", "wrenna/head.png", S::tex_fawnling_head, 1, 0, -3.5, 8.5, 4, 4, 4, 0, 0, 0, 0, 3, 1),
    Part(8, "fawnling head hide other faces", "wrenna/head_hide_other_faces.png", S::tex_fawnling_head_hide_other_faces, 1, 0, -3.45, 8.45, 4.05, 4, 4.1, 0, 0, 0, 0, 3, 1),
    Part(1, "fawnling front right leg", "wrenna/front_right_leg.png", S::tex_fawnling_front_right_leg, 0, -1.25, 2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(2, "fawnling front left leg", "wrenna/front_left_leg.png", S::tex_fawnling_front_left_leg, 0, 1.25, 2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(3, "fawnling back left leg", "wrenna/back_left_leg.png", S::tex_fawnling_back_left_leg, 0, 1.25, -2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(4, "fawnling back right leg", "wrenna/back_right_leg.png", S::tex_fawnling_back_right_leg, 0, -1.25, -2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(5, "fawnling body", "wrenna/body.png", S::tex_fawnling_body, 1, 0, 0, 4, 4, 6, 3, 0, 0, 0, 0, 3, 1),
    Part(18, "fawnling hair 1", "wrenna/hair_1.png", S::tex_fawnling_hair_1, 1, 0.25, -2.9, 11.05, 5, 5, 2, 0, 0, 0, 0, 3, 1),
    Part(19, "fawnling hair 2", "wrenna/hair_2.png", S::tex_fawnling_hair_2, 1, 1.75, -2.9, 8.05, 2, 5, 5, 0, 0, 0, 0, 3, 1),
    Part(20, "fawnling hair 3", "wrenna/hair_3.png", S::tex_fawnling_hair_3, 1, 0.25, -1.4, 7.55, 5, 2, 5.5, 0, 0, 0, 0, 3, 1),
    Part(21, "fawnling tail 1", "wrenna/tail_1.png", S::tex_fawnling_tail_1, 1, 0, 3.1, 6.4, 1, 5, 1, 0, 0, -22.5, 0, 3, 1),
    Part(22, "fawnling tail 2", "wrenna/tail_2.png", S::tex_fawnling_tail_2, 1, 0, 6.75, 1.35, 3, 3, 7, 0, 0, 0, 0, 3, 1),
};

// Ombrisa: 29 rows.
const Store kOmbrisaTextures[] = {
    {Own(S::tex_fawnling_neck), 103},
    {Own(S::tex_fawnling_head), 99},
    {Own(S::tex_fawnling_head_hide_other_faces), 100},
    {Own(S::tex_fawnling_front_right_leg), 100},
    {Own(S::tex_fawnling_front_right_leg_1), 101},
    {Own(S::tex_fawnling_front_right_leg_2), 101},
    {Own(S::tex_fawnling_front_left_leg), 100},
    {Own(S::tex_fawnling_front_left_leg_1), 101},
    {Own(S::tex_fawnling_front_left_leg_2), 101},
    {Own(S::tex_fawnling_back_left_leg), 100},
    {Own(S::tex_fawnling_back_left_leg_1), 101},
    {Own(S::tex_fawnling_back_left_leg_2), 101},
    {Own(S::tex_fawnling_body), 100},
    {Own(S::tex_fawnling_back_right_leg), 100},
    {Own(S::tex_fawnling_back_right_leg_1), 101},
    {Own(S::tex_fawnling_back_right_leg_2), 103},
    {Own(S::tex_fawnling_earring_1), 103},
    {Own(S::tex_fawnling_earring_2), 103},
    {Own(S::tex_fawnling_body_1), 101},
    {Own(S::tex_fawnling_hair_1), 101},
    {Own(S::tex_fawnling_hair_2), 100},
    {Own(S::tex_fawnling_hair_3), 100},
    {Own(S::tex_fawnling_hair_4), 100},
    {Own(S::tex_fawnling_tail_1), 100},
    {Own(S::tex_fawnling_tail_4), 101},
    {Own(S::tex_fawnling_tail_3), 100},
    {Own(S::tex_fawnling_tail_2), 101},
    {Own(S::tex_fawnling_flank_sigil), 102},
};
const Row kOmbrisaRows[] = {
    kRoot,
    Part(6, "fawnling neck", "ombrisa/neck.png", S::tex_fawnling_neck, 1, 0, -2.5, 7, 1.5, 1.5, 1.5, 0, 0, 0, 0, 3, 1),
    Part(7, "fawnling head", "ombrisa/head.png", S::tex_fawnling_head, 1, 0, -4, 8.5, 4, 5, 4, 0, 0, 0, 0, 3, 1),
    Part(8, "fawnling head hide other faces", "ombrisa/head_hide_other_faces.png", S::tex_fawnling_head_hide_other_faces, 1, 0, -3.95, 8.45, 4.05, 5, 4.1, 0, 0, 0, 0, 3, 1),
    Part(1, "fawnling front right leg", "ombrisa/front_right_leg.png", S::tex_fawnling_front_right_leg, 0, -1.25, 2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(29, "fawnling front right leg 1", "ombrisa/front_right_leg_1.png", S::tex_fawnling_front_right_leg_1, 0, -1.25, 2.25, 0, 1.55, 1.55, 1, 0, 0, 0, 0, 3, 1),
    Part(30, "fawnling front right leg 2", "ombrisa/front_right_leg_2.png", S::tex_fawnling_front_right_leg_2, 0, -1.25, 2.25, 2, 1.55, 1.55, 1, 0, 0, 0, 0, 3, 1),
    Part(2, "fawnling front left leg", "ombrisa/front_left_leg.png", S::tex_fawnling_front_left_leg, 0, 1.25, 2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(33, "fawnling front left leg 1", "ombrisa/front_left_leg_1.png", S::tex_fawnling_front_left_leg_1, 0, 1.25, 2.25, 0, 1.55, 1.55, 1, 0, 0, 0, 0, 3, 1),
    Part(34, "fawnling front left leg 2", "ombrisa/front_left_leg_2.png", S::tex_fawnling_front_left_leg_2, 0, 1.25, 2.25, 2, 1.55, 1.55, 1, 0, 0, 0, 0, 3, 1),
    Part(3, "fawnling back left leg", "ombrisa/back_left_leg.png", S::tex_fawnling_back_left_leg, 0, 1.25, -2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(31, "fawnling back left leg 1", "ombrisa/back_left_leg_1.png", S::tex_fawnling_back_left_leg_1, 0, 1.25, -2.25, 0, 1.55, 1.55, 1, 0, 0, 0, 0, 3, 1),
    Part(32, "fawnling back left leg 2", "ombrisa/back_left_leg_2.png", S::tex_fawnling_back_left_leg_2, 0, 1.25, -2.25, 2, 1.55, 1.55, 1, 0, 0, 0, 0, 3, 1),
    Part(5, "fawnling body", "ombrisa/body.png", S::tex_fawnling_body, 1, 0, 0, 4, 4, 6, 3, 0, 0, 0, 0, 3, 1),
    Part(4, "fawnling back right leg", "ombrisa/back_right_leg.png", S::tex_fawnling_back_right_leg, 0, -1.25, -2.25, 0, 1.5, 1.5, 4, 0, 0, 0, 0, 3, 1),
    Part(35, "fawnling back right leg 1", "ombrisa/back_right_leg_1.png", S::tex_fawnling_back_right_leg_1, 0, -1.25, -2.25, 0, 1.55, 1.55, 1, 0, 0, 0, 0, 3, 1),
    Part(36, "fawnling back right leg 2", "ombrisa/back_right_leg_2.png", S::tex_fawnling_back_right_leg_2, 0, -1.25, -2.25, 1, 1.55, 1.55, 2, 0, 0, 0, 0, 3, 1),
    Part(37, "fawnling earring 1", "ombrisa/earring_1.png", S::tex_fawnling_earring_1, 1, -2.5, -4.5, 10, 1, 2, 2, 0, 0, 0, 0, 3, 1),
    Part(38, "fawnling earring 2", "ombrisa/earring_2.png", S::tex_fawnling_earring_2, 1, 2.5, -4.5, 10, 1, 2, 2, 0, 0, 0, 0, 3, 1),
    Part(28, "fawnling body 1", "ombrisa/body_1.png", S::tex_fawnling_body_1, 1, 0, 0, 6.95, 3, 6, 0.1, 0, 0, 0, 0, 3, 1),
    Part(18, "fawnling hair 1", "ombrisa/hair_1.png", S::tex_fawnling_hair_1, 1, 0.25, -3, 9, 2, 6, 4.9, 0, 0, 0, 0, 3, 1),
    Part(25, "fawnling hair 2", "ombrisa/hair_2.png", S::tex_fawnling_hair_2, 1, 0.25, -5.35, 12.55, 2.05, 1.4, 1.4, 0, 0, 0, 0, 3, 1),
    Part(26, "fawnling hair 3", "ombrisa/hair_3.png", S::tex_fawnling_hair_3, 1, 0.25, -0.7, 12.55, 2.05, 1.5, 1.4, 0, 0, 0, 0, 3, 1),
    Part(27, "fawnling hair 4", "ombrisa/hair_4.png", S::tex_fawnling_hair_4, 1, 0.25, -0.7, 8.95, 2.05, 1.5, 1.4, 0, 0, 0, 0, 3, 1),
    Part(21, "fawnling tail 1", "ombrisa/tail_1.png", S::tex_fawnling_tail_1, 1, 0, 4.1, 6, 1, 2.3, 1, 0, 0, 0, 0, 3, 1),
    Part(24, "fawnling tail 4", "ombrisa/tail_4.png", S::tex_fawnling_tail_4, 1, 0, 4.1, 5.95, 1.05, 0.75, 1.1, 0, 0, 0, 0, 3, 1),
    Part(23, "fawnling tail 3", "ombrisa/tail_3.png", S::tex_fawnling_tail_3, 1, 0, 6.75, 1.1, 1.05, 1, 5.95, 0, 0, 0, 0, 3, 1),
    Part(22, "fawnling tail 2", "ombrisa/tail_2.png", S::tex_fawnling_tail_2, 1, 0, 6.75, 1, 1, 3, 6, 0, 0, 0, 0, 3, 1),
    Part(39, "fawnling flank sigil", "ombrisa/flank_sigil.png", S::tex_fawnling_flank_sigil, 1, 0, -2.05, 4.25, 2, 2, 2, 0, 0, 0, 0, 3, 1),
};

// Umberlee: 15 rows.
const Store kUmberleeTextures[] = {
    {Own(S::tex_fawnling_neck), 106},
    {Own(S::tex_fawnling_horn), 106},
    {Own(S::tex_fawnling_head), 104},
    {Own(S::tex_fawnling_head_hide_other_faces), 106},
    {Own(S::tex_fawnling_front_right_leg), 106},
    {Own(S::tex_fawnling_front_left_leg), 106},
    {Own(S::tex_fawnling_back_left_leg), 106},
    {Own(S::tex_fawnling_back_right_leg), 106},
    {Own(S::tex_fawnling_body), 105},
    {Own(S::tex_fawnling_hair_1), 105},
    {Own(S::tex_fawnling_hair_2), 105},
    {Own(S::tex_fawnling_hair_3), 105},
    {Own(S::tex_fawnling_tail_1), 105},
    {Own(S::tex_fawnling_flank_sigil), 107},
};
const Row kUmberleeRows[] = {
    kRoot,
    Part(6, "fawnling neck", "umberlee/neck.png", S::tex_fawnling_neck, 1, 0, -2.5, 6, 1, 1, 1.5, 0, 0, 0, 0, 3, 1),
    Part(22, "fawnling horn", "umberlee/horn.png", S::tex_fawnling_horn, 1, 0, -5.5, 10.9, 1.5, 1.5, 2.2, 0, 0, 135, 0, 6, 0),
    Part(7, "fawnling head", "umberlee/head.png", S::tex_fawnling_head, 1, 0, -3.5, 7.5, 4, 4, 4, 0, 0, 0, 0, 3, 1),
    Part(8, "fawnling head hide other faces", "umberlee/head_hide_other_faces.png", S::tex_fawnling_head_hide_other_faces, 1, 0, -3.45, 7.45, 4.05, 4, 4.1, 0, 0, 0, 0, 3, 1),
    Part(1, "fawnling front right leg", "umberlee/front_right_leg.png", S::tex_fawnling_front_right_leg, 0, -1.25, 2.25, 0, 1.5, 1.5, 3, 0, 0, 0, 0, 3, 1),
    Part(2, "fawnling front left leg", "umberlee/front_left_leg.png", S::tex_fawnling_front_left_leg, 0, 1.25, 2.25, 0, 1.5, 1.5, 3, 0, 0, 0, 0, 3, 1),
    Part(3, "fawnling back left leg", "umberlee/back_left_leg.png", S::tex_fawnling_back_left_leg, 0, 1.25, -2.25, 0, 1.5, 1.5, 3, 0, 0, 0, 0, 3, 1),
    Part(4, "fawnling back right leg", "umberlee/back_right_leg.png", S::tex_fawnling_back_right_leg, 0, -1.25, -2.25, 0, 1.5, 1.5, 3, 0, 0, 0, 0, 3, 1),
    Part(5, "fawnling body", "umberlee/body.png", S::tex_fawnling_body, 1, 0, 0, 3, 4, 6, 3, 0, 0, 0, 0, 3, 1),
    Part(18, "fawnling hair 1", "umberlee/hair_1.png", S::tex_fawnling_hair_1, 1, 0.25, -2.9, 10.05, 5, 5, 2, 0, 0, 0, 0, 3, 1),
    Part(19, "fawnling hair 2", "umberlee/hair_2.png", S::tex_fawnling_hair_2, 1, 1.75, -2.9, 7.05, 2, 5, 5, 0, 0, 0, 0, 3, 1),
    Part(20, "fawnling hair 3", "umberlee/hair_3.png", S::tex_fawnling_hair_3, 1, 0.25, -1.4, 6.55, 5, 2, 5.5, 0, 0, 0, 0, 3, 1),
    Part(21, "fawnling tail 1", "umberlee/tail_1.png", S::tex_fawnling_tail_1, 1, 0, 3.1, 3.15, 2, 2, 5, 0, 0, 88, 0, 6, 1),
    Part(23, "fawnling flank sigil", "umberlee/flank_sigil.png", S::tex_fawnling_flank_sigil, 1, 0, -2.3, 4.05, 1.5, 1.5, 1.5, 0, 0, 0, 0, 3, 1),
};

ModelSpec Model(std::span<const Store> textures, std::span<const Row> rows) {
  ModelSpec m;
  m.textures = textures;
  m.rows = rows;
  return m;
}

Profile Draw(Tilt tilt, bool turn, bool ease = false) {
  Profile p;
  p.tilt = tilt;
  p.turn = turn;
  p.easeDepth = ease;
  return p;
}

// Most figures turn by 0.2 degrees a step; the two in the title room and the first models stand.
StepProfile Turning(double turn, ClampOrder order = ClampOrder::LimitFirst) {
  StepProfile s;
  s.order = order;
  s.turn = turn;
  return s;
}

const FigureKit kFigures[] = {
    {"Carmody_NPC", Model(kCarmodyTextures, kCarmodyRows), Draw(Tilt::Y, true), Turning(0, ClampOrder::ValueFirst)},
    {"Quillamine_NPC", Model(kQuillamineTextures, kQuillamineRows), Draw(Tilt::X, true), Turning(0)},
    {"Lissel_NPC", Model(kLisselTextures, kLisselRows), Draw(Tilt::XThenY, true), Turning(0.2)},
    {"Nightmare_NPC", Model(kNightmareTextures, kNightmareRows), Draw(Tilt::None, false), Turning(0.2)},
    {"Nightmare_Grimwarden_NPC", Model(kNightmareGrimwardenTextures, kNightmareGrimwardenRows),
     Draw(Tilt::None, false), Turning(0.2)},
    {"Lissel_Nightmare_NPC", Model(kLisselNightmareTextures, kLisselNightmareRows), Draw(Tilt::X, false), Turning(0.2)},
    {"Fernwick_NPC", Model(kFernwickTextures, kFernwickRows), Draw(Tilt::X, false), Turning(0)},
    {"Ashmane_NPC", Model(kAshmaneTextures, kAshmaneRows), Draw(Tilt::X, false, true), Turning(0.2)},
    {"Tamberlin_NPC", Model(kTamberlinTextures, kTamberlinRows), Draw(Tilt::X, false, true), Turning(0.2)},
    {"Castrel_NPC", Model(kCastrelTextures, kCastrelRows), Draw(Tilt::X, false, true), Turning(0)},
    {"Wrenna_NPC", Model(kWrennaTextures, kWrennaRows), Draw(Tilt::X, false), Turning(0.2)},
    {"Ombrisa_NPC", Model(kOmbrisaTextures, kOmbrisaRows), Draw(Tilt::None, false), Turning(0.2)},
    {"Umberlee_NPC", Model(kUmberleeTextures, kUmberleeRows), Draw(Tilt::X, false), Turning(0.2)},
};
static_assert(std::size(kFigures) == static_cast<size_t>(Figure::Count));

}  // namespace

const FigureKit& Figures(Figure figure) { return kFigures[static_cast<int>(figure)]; }

void FigureCreate(Figure figure, CInstance* self) { Create(RunnerHost(), self, Figures(figure).model); }
void FigureStep(Figure figure, CInstance* self) { Step(RunnerHost(), self, Figures(figure).step); }
void FigureDraw(Figure figure, CInstance* self, CInstance* other) {
  Draw(RunnerHost(), self, other, Figures(figure).draw);
}

}  // namespace boxmodel
