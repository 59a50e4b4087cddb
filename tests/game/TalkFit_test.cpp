// Every line of every conversation, laid out as the box draws it (the game's own fonts, from the
// built data file, at (36, 4) in the box sprite): what the box ever shows of it fits inside the box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Talk/Talk.h"
#include "runner/Object/Object_Main.h"
#include "runner/Sprite/Sprite_Main.h"
#include "runner/Text/Text_Draw.h"
#include "tests/game/GameHarness.h"

namespace {

using namespace gametest;
namespace talk = game::talk;

// The text starts right of the portrait and below the box's top edge; it keeps the same clearance
// from the box's right edge.
constexpr int32_t kLeft = 36, kTop = 4, kRightClearance = 4;

// The first `count` characters (UTF-8 code points) of `text`: what typing out a line shows at most.
std::string Shown(const char* text, int32_t count) {
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80 && count-- <= 0) break;
    out += *p;
  }
  return out;
}

class TalkFit : public GameRun {};

TEST_F(TalkFit, EveryLineOfEveryConversationFitsItsBox) {
  std::vector<std::string> over;
  size_t lines = 0;
  Run(
      Idle(2),
      [&](const Frame& f) {
        if (f.step != 1) return;
        for (const talk::Chat& chat : talk::All()) {
          const CObject* object = Object_Get(chat.object);
          ASSERT_NE(object, nullptr) << chat.object;
          const CSprite* box = Sprite_Get(object->spriteIndex);
          ASSERT_NE(box, nullptr) << object->name;
          // The second form draws in the first font whatever the conversation names.
          Text_SetFont(chat.form == talk::Form::kSecond ? 0 : chat.font);
          for (const game::lines::Line& l : chat.lines) {
            const std::string shown = Shown(l.text, l.length);
            const int32_t right = kLeft + Text_GetWidth(shown.c_str(), -1, -1);
            const int32_t bottom = kTop + Text_GetHeight(shown.c_str(), -1, -1);
            if (right > box->width - kRightClearance || bottom > box->height) {
              over.push_back(std::string(object->name) + " line " + std::to_string(l.part) + " reaches " +
                             std::to_string(right) + "," + std::to_string(bottom) + " in " +
                             std::to_string(box->width) + "x" + std::to_string(box->height) + ": " + shown);
            }
            ++lines;
          }
        }
        Game_RequestEnd();
      },
      2);
  ExpectNoErrors();
  EXPECT_EQ(lines, std::size(game::lines::kLines)) << "every line belongs to a conversation";
  for (const std::string& o : over) ADD_FAILURE() << o;
}

}  // namespace
