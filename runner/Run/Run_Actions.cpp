#include "runner/Run/Run_Actions.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Audio/Audio_Engine.h"
#include "runner/Audio/Audio_Legacy.h"
#include "runner/Audio/Audio_State.h"
#include "runner/Audio/Audio_System.h"
#include "runner/Background/Background_Main.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/Base/Base_Random.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Timing.h"
#include "runner/Display/Display_State.h"
#include "runner/Display/Display_Window.h"
#include "runner/File/File_Process.h"
#include "runner/File/File_System.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/IO/IO_Main.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Event.h"
#include "runner/Instance/Instance_Placement.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Object/Object_Main.h"
#include "runner/Object/Object_State.h"
#include "runner/Room/Room_Main.h"
#include "runner/Run/Run_Interaction.h"
#include "runner/Run/Run_Score.h"
#include "runner/Run/Run_State.h"
#include "runner/Scene/Scene_Images.h"
#include "runner/Scene/Scene_Room.h"
#include "runner/Sprite/Sprite_Main.h"
#include "runner/Text/Text_Draw.h"

namespace {

constexpr int32_t kEventOther = 7;
constexpr int32_t kOtherNoMoreLives = 6;
constexpr int32_t kOtherNoMoreHealth = 9;

float Rel(float value, float current) { return RunAction_Relative() ? value + current : value; }

}  // namespace

bool RunAction_Relative() { return Object_State().argumentRelative; }
void RunAction_SetRelative(bool on) { Object_State().argumentRelative = on; }
void RunAction_RelativePoint(const CInstance* self, float* x, float* y) {
  if (self == nullptr || !RunAction_Relative()) return;
  *x += self->x;
  *y += self->y;
}
double RunAction_RelativeValue(double value, double current) { return RunAction_Relative() ? value + current : value; }

void Action_Move(CInstance* self, const char* directions, float speed) {
  if (directions == nullptr || std::strlen(directions) != 9) {
    Code_ReportError("Wrong argument to action_move().");
    return;
  }
  if (self == nullptr || std::strchr(directions, '1') == nullptr) return;
  self->SetSpeed(Rel(speed, self->speed));
  int32_t k = 0;
  do {
    k = Random_Below(9);
  } while (directions[k] != '1');
  static constexpr float kDirection[9] = {225, 270, 315, 180, 0, 0, 135, 90, 45};
  self->SetDirection(kDirection[k]);
  if (k == 4) self->SetSpeed(0.0f);
}

void RunAction_MoveRandom(CInstance* self, int32_t hsnap, int32_t vsnap) {
  const CRoom* room = Room_Current();
  if (self == nullptr || room == nullptr) return;
  int32_t xLow = 0, xHigh = room->width, yLow = 0, yHigh = room->height;
  if (Sprite_Exists(self->sprite_index) || Sprite_Exists(self->mask_index)) {
    self->UpdateBoundingBox();
    xLow = Base_RoundToInt32(self->x - self->bbox_left);
    xHigh = Base_RoundToInt32(room->width + self->x - self->bbox_right);
    yLow = Base_RoundToInt32(self->y - self->bbox_top);
    yHigh = Base_RoundToInt32(room->height + self->y - self->bbox_bottom);
  }
  // An empty range (the box as wide as the room) keeps its start rather than drawing from nothing.
  const auto pick = [](int32_t low, int32_t high, int32_t snap) {
    const int64_t span = static_cast<int64_t>(high) - low;
    double v = low + (span > 0 && span <= INT32_MAX ? Random_Below(static_cast<int32_t>(span)) : 0);
    if (snap > 0) v = snap * std::floor(v / snap);
    return static_cast<float>(v);
  };
  for (int32_t attempt = 0; attempt < 99; ++attempt) {
    const float nx = pick(xLow, xHigh, hsnap);
    const float ny = pick(yLow, yHigh, vsnap);
    if (Command_PlaceFree(self, nx, ny)) {
      self->SetPosition(nx, ny);
      return;
    }
  }
}

CInstance* Action_CreateObject(CInstance* self, int32_t object, float x, float y, bool motion, float speed,
                               float direction) {
  if (!Object_Exists(object)) {
    char text[256];
    std::snprintf(text, sizeof text, "Creating instance for non-existing object: %d", object);
    Code_ReportError("%s", text);
    return nullptr;
  }
  CRoom* room = Room_Current();
  if (room == nullptr) return nullptr;
  if (self != nullptr) {
    x = Rel(x, self->x);
    y = Rel(y, self->y);
  }
  CInstance* made = room->CreateInstance(x, y, object);
  if (made == nullptr) return nullptr;
  if (motion) {
    made->SetSpeed(speed);
    made->SetDirection(direction);
  }
  Instance_PerformEvent(made, made, 0, 0);
  made->create_performed = 1;
  return made;
}

CInstance* RunAction_CreateObjectRandom(CInstance* self, const int32_t objects[4], float x, float y) {
  bool any = false;
  for (int32_t i = 0; i < 4; ++i) any = any || Object_Exists(objects[i]);
  if (!any) return nullptr;
  int32_t k = 0;
  do {
    k = Random_Below(4);
  } while (!Object_Exists(objects[k]));
  return Action_CreateObject(self, objects[k], x, y);
}

void RunAction_SetAlarm(CInstance* self, int32_t steps, int32_t alarm) {
  if (self == nullptr) return;
  const int32_t current = self->GetAlarm(alarm);
  self->SetAlarm(alarm, RunAction_Relative() && current >= 0 ? current + steps : steps);
}

void RunAction_SpriteTransform(CInstance* self, float xscale, float yscale, float angle, double mirror) {
  if (self == nullptr) return;
  self->SetImageXScale(xscale);
  self->SetImageYScale(yscale);
  self->SetImageAngle(angle);
  if (mirror == 1.0 || mirror == 3.0) self->SetImageXScale(-self->image_xscale);
  if (mirror == 2.0 || mirror == 3.0) self->SetImageYScale(-self->image_yscale);
}

bool RunAction_Compare(double d, int32_t operation) {
  switch (operation) {
    case 1: return d < 0;
    case 2: return d > 0;
    case 3: return d <= 0;
    case 4: return d >= 0;
    default: return d == 0;
  }
}

bool Action_CompareValues(const SValue& a, const SValue& b, int32_t operation) {
  if (CodeValue_Kind(&a) != CodeValue_Kind(&b)) {
    Code_ReportError("Cannot compare arguments.");
    return false;
  }
  double d = 0;
  if (CodeValue_Kind(&a) == VALUE_STRING) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a.str != nullptr ? a.str : "");
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b.str != nullptr ? b.str : "");
    while (*p != 0 && *p == *q) ++p, ++q;
    d = *p < *q ? -1 : (*p > *q ? 1 : 0);
  } else {
    d = a.val - b.val;
  }
  return RunAction_Compare(d, operation);
}

bool RunAction_IfDice(double sides) {
  if (sides <= 1) return true;
  return Random_Below(Base_RoundToInt32(sides * 1000.0)) <= 1000;
}

bool RunAction_IfAligned(const CInstance* self, double hsnap, double vsnap) {
  if (self == nullptr) return false;
  const auto aligned = [](double v, double snap) {
    return snap <= 0 || std::fabs(v - Base_RoundToInt64(v / snap) * snap) < 0.001;
  };
  return aligned(self->x, hsnap) && aligned(self->y, vsnap);
}

bool RunAction_IfMouse(int32_t button) {
  if (button >= 1 && button <= 3) return IO_ButtonDown(button, 0) || IO_ButtonReleased(button, 0);
  return IO_GetButton(0) == 0;
}

void RunAction_SetScore(int32_t value) {
  SRunGameState& game = Run_State().game;
  game.runScore = RunAction_Relative() ? game.runScore + value : value;
}

void RunAction_SetLives(int32_t value) {
  SRunGameState& game = Run_State().game;
  const int32_t before = game.runLives;
  game.runLives = RunAction_Relative() ? before + value : value;
  if (before > 0 && game.runLives <= 0) Room_PerformEventAll(kEventOther, kOtherNoMoreLives);
}

void RunAction_SetHealth(double value) {
  SRunGameState& game = Run_State().game;
  const double before = game.runHealth;
  game.runHealth = RunAction_Relative() ? before + value : value;
  if (before > 0 && game.runHealth <= 0) Room_PerformEventAll(kEventOther, kOtherNoMoreHealth);
}

void RunAction_DrawCaptionNumber(float x, float y, const char* caption, int32_t number) {
  char text[1024];
  std::snprintf(text, sizeof text, "%s%d", caption != nullptr ? caption : "", number);
  Text_Draw(x, y, text, -1, -1);
}

void RunAction_DrawLifeImages(CInstance* self, float x, float y, int32_t sprite) {
  (void)self;
  if (!Sprite_Exists(sprite)) return;
  const float width = static_cast<float>(Sprite_Get(sprite)->width);
  const SceneImage image = Scene_SpriteImage(sprite, 0);
  for (int32_t i = 0; i < Run_State().game.runLives; ++i) {
    Scene_DrawImageExt(image, x + i * width, y, 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f);
  }
}

void RunAction_HealthBarColours(int32_t bar, uint32_t out[3]) {
  static constexpr uint32_t kSingle[18] = {0,   0,     0,     8421504,  12632256, 16777215,
                                           128, 32768, 32896, 8388608,  8388736,  8421376,
                                           255, 65280, 65535, 16711680, 16711935, 16776960};
  if (bar == 0) {
    out[0] = 255, out[1] = 65535, out[2] = 65280;
  } else if (bar == 1) {
    out[0] = 0, out[1] = 8421504, out[2] = 16777215;
  } else {
    const uint32_t c = bar >= 2 && bar <= 17 ? kSingle[bar] : 0;
    out[0] = out[1] = out[2] = c;
  }
}

void RunAction_DrawHealth(float x1, float y1, float x2, float y2, int32_t back, bool drawBack, int32_t bar) {
  static constexpr uint32_t kBack[18] = {0,     0,     8421504,  12632256, 16777215, 128,
                                         32768, 32896, 8388608,  8388736,  8421376,  255,
                                         65280, 65535, 16711680, 16711935, 16776960, 0};
  uint32_t colours[3];
  RunAction_HealthBarColours(bar, colours);
  const uint32_t backColour = back >= 0 && back <= 17 ? kBack[back] : 0;
  Draw_Healthbar(x1, y1, x2, y2, static_cast<float>(Run_State().game.runHealth), backColour, colours[0], colours[1],
                 colours[2], 0, drawBack, true);
}

void RunAction_SetCaption(bool showScore, const char* score, bool showLives, const char* lives, bool showHealth,
                          const char* health) {
  SRunGameState& game = Run_State().game;
  game.captionChanged = true;
  const auto replace = [](char** slot, const char* text) {
    if (*slot != nullptr) MEM_FREE(*slot);
    *slot = nullptr;
    if (text != nullptr) {
      const size_t n = std::strlen(text) + 1;
      *slot = static_cast<char*>(MEM_ALLOC(n));
      std::memcpy(*slot, text, n);
    }
  };
  game.showScore = showScore;
  replace(&game.captionScore, score);
  game.showLives = showLives;
  replace(&game.captionLives, lives);
  game.showHealth = showHealth;
  replace(&game.captionHealth, health);
}

void RunAction_DrawSprite(CInstance* self, int32_t sprite, float x, float y, double subimage) {
  if (!Sprite_Exists(sprite)) {
    Code_ReportError("Trying to draw a non-existing sprite.");
    return;
  }
  if (subimage < 0) subimage = self != nullptr ? self->image_index : 0.0;
  if (self != nullptr) {
    x = Rel(x, self->x);
    y = Rel(y, self->y);
  }
  Scene_DrawImageExt(Scene_SpriteImage(sprite, Base_TruncToInt32(std::floor(subimage))), x, y, 1.0f, 1.0f, 0.0f,
                     0xFFFFFF, 1.0f);
}

void RunAction_DrawBackground(int32_t background, float x, float y, bool tiled) {
  if (!Background_Exists(background)) {
    Code_ReportError("Trying to draw a non-existing background.");
    return;
  }
  const SceneImage image = Scene_BackgroundImage(background);
  if (tiled) {
    Scene_DrawImageTiled(image, x, y, 1.0f, 1.0f, 0xFFFFFF, 1.0f);
  } else {
    Scene_DrawImageExt(image, x, y, 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f);
  }
}

void RunAction_HighscoreShow() {
  const CRoom* room = Room_Current();
  const int32_t w = room != nullptr ? room->width / 2 : 0;
  const int32_t h = room != nullptr ? room->height / 2 : 0;
  Run_HighscoreDraw(w - 100, h - 100, w + 100, h + 100);
}

namespace {
bool Replaceable(bool exists, const char* file) {
  if (!exists) {
    Code_ReportError("Trying to replace non-existing resource.");
    return false;
  }
  if (file == nullptr || !File_Exists(file)) {
    Code_ReportError("File does not exist.");
    return false;
  }
  return true;
}
}  // namespace

bool RunAction_ReplaceSprite(int32_t sprite, const char* file, int32_t frames) {
  if (!Replaceable(Sprite_Exists(sprite), file)) return false;
  const CSprite* s = Sprite_Get(sprite);
  return Sprite_ReplaceFromFile(sprite, file, frames, s->precise, s->transparent, s->smooth, s->preload, s->originX,
                                s->originY);
}

bool RunAction_ReplaceBackground(int32_t background, const char* file) {
  if (!Replaceable(Background_Exists(background), file)) return false;
  const CBackground* b = Background_Get(background);
  return Background_ReplaceFromFile(background, file, b->transparent, b->smooth, b->preload);
}

void RunAction_PlaySound(int32_t sound, bool loop) {
  if (Audio_State().newAudioActive) {
    Audio_PlaySoundSimple(sound, 1.0, loop ? 1 : 0);
    return;
  }
  if (!Audio_LegacyExists(sound)) return Code_ReportError("Trying to play non-existing sound.");
  if (Audio_LegacyGateOpen()) Audio_LegacyPlay(sound, loop);
}

void RunAction_EndSound(int32_t sound) {
  if (Audio_State().newAudioActive) return Audio_StopSound(sound);
  if (!Audio_LegacyExists(sound)) return Code_ReportError("Trying to stop non-existing sound.");
  if (Audio_LegacyGateOpen()) Audio_LegacyStop(sound);
}

bool RunAction_IfSound(int32_t sound) {
  if (Audio_State().newAudioActive) return Audio_IsPlaying(sound);
  bool playing = false;
  return Audio_LegacyGateOpen() && Audio_LegacyIsPlaying(sound, &playing) && playing;
}

bool RunAction_ReplaceSound(int32_t sound, const char* file) {
  if (!Replaceable(Audio_LegacyExists(sound), file)) return false;
  int32_t kind = 0;
  bool preload = false;
  Audio_LegacyKindAndPreload(sound, &kind, &preload);
  return Audio_LegacyReplace(sound, file, kind, preload);
}

void RunAction_Message(SValue* argument) {
  std::string text;
  if (CodeValue_Kind(argument) == VALUE_REAL) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%e", argument->val);
    text = buffer;
  } else {
    if (CodeValue_Kind(argument) != VALUE_STRING || argument->str == nullptr) return;
    text = Run_InteractionHashToNewline(argument->str);
  }
  Run_DialogShowMessage(text.c_str());
  IO_Clear();
}

bool RunAction_IfQuestion(const char* text) {
  const std::string shown = Run_InteractionHashToNewline(text);
  const bool yes = Run_DialogShowQuestionCaptioned("", shown.c_str());
  IO_Clear();
  return yes;
}

void RunAction_ShowVideo(const char* file, bool fullscreen, bool loop) {
  RunSplash_Settings().fullscreen = fullscreen;
  RunSplash_Settings().mainWindow = !fullscreen;
  if (!Splash_ShowVideo(file, loop)) Code_ReportError("Video file not found (or name too long).");
  IO_Clear();
}

void Action_Fullscreen(int32_t kind) {
  if (kind == 1) {
    Display_SetFullscreen(false);
  } else if (kind == 2) {
    Display_SetFullscreen(true);
  } else {
    Display_SetFullscreen(!Display_GetFullscreen());
  }
}

bool RunAction_Webpage(const char* address) {
  // Schemes are case-insensitive: HTTPS://example.com is a web address too.
  const bool web =
      address != nullptr && (strncasecmp(address, "http://", 7) == 0 || strncasecmp(address, "https://", 8) == 0);
  if (address != nullptr && !web) {
    DebugConsole.Output("action_webpage: only http:// and https:// addresses are opened\n");
  } else if (web && File_ExecuteShell(address, "") == 0) {
    return true;
  }
  Code_ReportError("Failed to open the webpage.");
  return false;
}

void RunAction_SetCursor(int32_t sprite, bool show) {
  Display_State().cursorSprite = sprite;
  Display_SetShowCursor(show);
  Display_SetCursor(show ? 0 : -1);
}

void RunAction_Sleep(double milliseconds, bool redraw) {
  if (redraw) {
    // The player sees the room as it stands during the wait; the step goes on in a fresh frame.
    Scene_DrawScreen();
    GR_D3D_EndFrame(true);
    GR_D3D_StartFrame();
  }
  Timing_Wait(Base_RoundToInt64(milliseconds * 1000.0));
}
