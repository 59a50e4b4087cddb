// Conversations: the one way the game's characters, props and triggers start a talk, and the engine
// every conversation object runs on (one definition per conversation, its lines from the line table,
// and the shared Create, Draw and Space events).
#pragma once

#include <cstdint>
#include <span>

#include "game/GameIndex.h"

class CInstance;

namespace game::talk {

// How a starter starts its conversation.
enum StartFlags : uint32_t {
  kStopPlayer = 1u << 0,  // every player's `canmove` := 0 before the conversation is created
  kOnlyOne = 1u << 1,     // nothing happens while an instance of the conversation exists
};

// Starts conversation object `chat` at (0, 0), as the game's starters do; `self` is the starter.
// Answers the new instance's id, or -1 when one exists under kOnlyOne. The conversation's create
// event has run when this returns.
int32_t Start(CInstance* self, int32_t chat, uint32_t flags = kStopPlayer | kOnlyOne);

// How the box is drawn. kFirst raises the eye 25 in the house room; kSecond draws the line black in
// the first font and passes the house room's long up vector, setting white before the projection;
// kPlain is kFirst without the house room's raise.
enum class Form : uint8_t { kFirst, kSecond, kPlain };

// What a line's advance stops before its clip starts: by default the previous line's clip when it
// plays; a rule names another sound (-1: nothing) and whether it is stopped without the playing test.
struct StopRule {
  int32_t part;
  int32_t sound;
  bool always;
};

// One conversation: its lines (part k at index k), its look and the additions its events make.
struct Chat {
  int32_t object = -1;
  std::span<const lines::Line> lines;
  Form form = Form::kFirst;
  int32_t font = 0;
  int32_t colour = 0;
  std::span<const StopRule> stops;
  int32_t (*colourOf)(CInstance* self) = nullptr;         // the text colour read every frame, in place of `colour`
  double (*stepOf)(CInstance* self) = nullptr;            // the typing step read every frame (null: 0.5)
  bool drawOnlyVisible = false;                           // Draw does nothing unless `visible` is 1
  void (*create)(CInstance* self) = nullptr;              // after line 0 is set up
  void (*line)(CInstance* self, int32_t part) = nullptr;  // after a later line is set up
  void (*end)(CInstance* self) = nullptr;                 // the press past the last line: all of its effects
};

// The shared events.
void Create(CInstance* self, const Chat& chat);
void Draw(CInstance* self, const Chat& chat);
void Space(CInstance* self, const Chat& chat);

// The lines of conversation object `object` in the line table, in part order (empty: none).
std::span<const lines::Line> LinesOf(int32_t object);
// The game's definition of conversation object `object`, or null.
const Chat* Find(int32_t object);
// Every conversation object the game defines, in object order.
std::span<const Chat> All();

}  // namespace game::talk
