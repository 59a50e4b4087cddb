// The instance record of a saved game: written, read back into a fresh record, and refused when the
// bytes are cut short or carry impossible counts.
#include <cstring>
#include <vector>

#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_Variable.h"
#include "tests/Instance/Instance_TestSupport.h"

namespace {

using insttest::InstanceTest;

class InstanceSave : public InstanceTest {
 protected:
  // A busy instance of object 3 with every saved group away from its default.
  CInstance* Busy() {
    MakeStyled(3);
    CInstance* inst = New(3, 10.25f, 20.5f, 100077);
    inst->SetSpeed(4);
    inst->SetDirection(30);
    inst->gravity = 0.5f;
    inst->friction = 0.125f;
    inst->image_index = 2.5f;
    inst->image_angle = 45;
    inst->image_blend = 0xABCDEF;
    for (int i = 0; i < INSTANCE_ALARM_COUNT; ++i) inst->SetAlarm(i, i * 3 - 1);
    inst->path_index = 4;
    inst->path_position = 0.75f;
    inst->path_speed = 2;
    inst->path_endaction = 2;
    inst->path_origin_x = -8;
    inst->timeline_index = 6;
    inst->timeline_position = 12;
    inst->timeline_loop = 1;
    inst->outside_room = 1;
    return inst;
  }

  static std::vector<uint8_t> Bytes(IBuffer& b) {
    return std::vector<uint8_t>(b.GetDataPtr(), b.GetDataPtr() + b.GetUsedSize());
  }
};

void ExpectSameState(const CInstance* a, const CInstance* b) {
  EXPECT_EQ(a->id, b->id);
  EXPECT_EQ(a->object_index, b->object_index);
  EXPECT_EQ(a->object, b->object);
  EXPECT_EQ(a->sprite_index, b->sprite_index);
  EXPECT_EQ(a->image_index, b->image_index);
  EXPECT_EQ(a->image_angle, b->image_angle);
  EXPECT_EQ(a->image_blend, b->image_blend);
  EXPECT_EQ(a->mask_index, b->mask_index);
  EXPECT_EQ(a->depth, b->depth);
  EXPECT_EQ(a->x, b->x);
  EXPECT_EQ(a->y, b->y);
  EXPECT_EQ(a->direction, b->direction);
  EXPECT_EQ(a->speed, b->speed);
  EXPECT_EQ(a->hspeed, b->hspeed);
  EXPECT_EQ(a->vspeed, b->vspeed);
  EXPECT_EQ(a->gravity, b->gravity);
  EXPECT_EQ(a->friction, b->friction);
  EXPECT_EQ(a->bbox_left, b->bbox_left);
  EXPECT_EQ(a->bbox_bottom, b->bbox_bottom);
  EXPECT_EQ(a->solid, b->solid);
  EXPECT_EQ(a->visible, b->visible);
  for (int i = 0; i < INSTANCE_ALARM_COUNT; ++i) EXPECT_EQ(a->alarm[i], b->alarm[i]);
  EXPECT_EQ(a->path_index, b->path_index);
  EXPECT_EQ(a->path_position, b->path_position);
  EXPECT_EQ(a->path_endaction, b->path_endaction);
  EXPECT_EQ(a->path_origin_x, b->path_origin_x);
  EXPECT_EQ(a->timeline_index, b->timeline_index);
  EXPECT_EQ(a->timeline_position, b->timeline_position);
  EXPECT_EQ(a->timeline_loop, b->timeline_loop);
  EXPECT_EQ(a->outside_room, b->outside_room);
}

TEST_F(InstanceSave, VariableListInstanceRoundTripsByteForByte) {
  CInstance* inst = Busy();
  SValue v = CodeValue_Undefined();
  CodeValue_SetReal(&v, 42.5);
  const int32_t id = Code_Variable_Add("hp_saved");
  inst->variables->Set(id, ARRAY_INDEX_NONE, &v);
  Value_Free(&v);

  IBuffer first(16, eBuffer_Grow, 1);
  inst->WriteToBuffer(&first);
  EXPECT_EQ(inst->bbox_dirty, 0);  // the box is brought up to date before it is written

  CInstance* back = New(-1, 0, 0, 1, false);
  first.Seek(0, 0);
  ASSERT_TRUE(back->ReadFromBuffer(&first, true));
  ExpectSameState(inst, back);
  EXPECT_EQ(inst->object->instances.count, 2);  // joined its object
  SValue got = CodeValue_Undefined();
  ASSERT_TRUE(back->variables->Get(id, ARRAY_INDEX_NONE, &got));
  EXPECT_EQ(got.val, 42.5);

  IBuffer second(16, eBuffer_Grow, 1);
  back->WriteToBuffer(&second);
  EXPECT_EQ(Bytes(first), Bytes(second));
  Code_Variable_Finalize();
}

TEST_F(InstanceSave, SlotInstanceRoundTripsAndADeactivatedOneStaysOutOfItsObject) {
  UseSlots(2);
  CInstance* inst = Busy();
  inst->deactivated = 1;
  CodeValue_SetString(&inst->slots[0], "name");
  CodeValue_SetReal(&inst->slots[1], -3.0);
  IBuffer buffer(16, eBuffer_Grow, 1);
  inst->WriteToBuffer(&buffer);

  CInstance* back = New(-1, 0, 0, 1, false);
  buffer.Seek(0, 0);
  ASSERT_TRUE(back->ReadFromBuffer(&buffer, true));
  ExpectSameState(inst, back);
  EXPECT_EQ(back->deactivated, 1);
  EXPECT_EQ(inst->object->instances.count, 1);  // only the original
  ASSERT_EQ(CodeValue_Kind(&back->slots[0]), VALUE_STRING);
  EXPECT_STREQ(back->slots[0].str, "name");
  EXPECT_EQ(back->slots[1].val, -3.0);
}

TEST_F(InstanceSave, ASlotCountMismatchWarnsAndNeverWritesPastTheSlots) {
  UseSlots(3);
  Make(0);
  CInstance* wide = New(0);
  for (int i = 0; i < 3; ++i) CodeValue_SetReal(&wide->slots[i], i + 1.0);
  IBuffer buffer(16, eBuffer_Grow, 1);
  wide->WriteToBuffer(&buffer);
  const int32_t end = buffer.GetUsedSize();

  // A narrower instance reads what fits and skips the rest, ending at the record's end.
  wide->slot_count = 2;  // as if this game had fewer slots
  CInstance* narrow = New(0, 0, 0, 100002);
  narrow->slot_count = 2;
  test::ScopedConsoleCapture console;
  buffer.Seek(0, 0);
  ASSERT_TRUE(narrow->ReadFromBuffer(&buffer, false));
  narrow->slot_count = 3;  // give the fixture's Free the true size back
  wide->slot_count = 3;
  EXPECT_NE(console.text.find("WARNING! game_load variable mismatch - unpredictable results!"), std::string::npos);
  EXPECT_EQ(buffer.Position(), end);
  EXPECT_EQ(narrow->slots[0].val, 1.0);
  EXPECT_EQ(narrow->slots[1].val, 2.0);
  EXPECT_EQ(narrow->slots[2].val, 0.0);  // untouched
}

TEST_F(InstanceSave, CutOrCorruptRecordsAreRefused) {
  UseSlots(1);
  CInstance* inst = Busy();
  CodeValue_SetString(&inst->slots[0], "abc");
  IBuffer whole(16, eBuffer_Grow, 1);
  inst->WriteToBuffer(&whole);
  const std::vector<uint8_t> bytes = Bytes(whole);

  // Every cut before the last text's characters (a buffer string may end at the buffer's end without
  // its terminator, which the value reader accepts).
  for (size_t cut = 0; cut + 3 < bytes.size(); ++cut) {
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    IBuffer buffer(static_cast<int32_t>(part.size() > 0 ? part.size() : 1), eBuffer_Fixed, 1);
    if (!part.empty()) std::memcpy(buffer.GetDataPtr(), part.data(), part.size());
    if (part.empty()) buffer.Resize(0);
    CInstance* back = New(-1, 0, 0, 1, false);
    EXPECT_FALSE(back->ReadFromBuffer(&buffer, false)) << "cut at " << cut;
  }

  // A huge slot count is refused before anything is read for it.
  std::vector<uint8_t> bad = bytes;
  const size_t countAt = bytes.size() - 4 - 4 - 4;  // count, kind, string "abc\0"
  const int32_t huge = 0x7fffffff;
  std::memcpy(&bad[countAt], &huge, 4);
  IBuffer buffer(static_cast<int32_t>(bad.size()), eBuffer_Fixed, 1);
  std::memcpy(buffer.GetDataPtr(), bad.data(), bad.size());
  CInstance* back = New(-1, 0, 0, 1, false);
  EXPECT_FALSE(back->ReadFromBuffer(&buffer, false));
  const int32_t negative = -1;
  std::memcpy(buffer.GetDataPtr() + countAt, &negative, 4);
  buffer.Seek(0, 0);
  EXPECT_FALSE(back->ReadFromBuffer(&buffer, false));
}

}  // namespace
