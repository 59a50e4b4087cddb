// The drag-and-drop actions: the pieces of them that are more than one call to a runner service. The
// built-in rows read their arguments and call these; `self` may be null for every entry.
#pragma once

#include <cstdint>

class CInstance;
struct SValue;

// The relative flag (`argument_relative`): each event's code runs with it cleared.
bool RunAction_Relative();
void RunAction_SetRelative(bool on);
// With the flag set: the instance's position added to a point, or the current value to a new one.
void RunAction_RelativePoint(const CInstance* self, float* x, float* y);
double RunAction_RelativeValue(double value, double current);

// A 3 x 3 pad of '0'/'1' read from the bottom row up: a random '1' picks the direction (the middle one
// stops the instance). A text that is not nine characters long is reported and changes nothing.
void Action_Move(CInstance* self, const char* directions, float speed);
// Up to 99 tries at a free place that keeps the bounding box inside the room, snapped to the grid.
void RunAction_MoveRandom(CInstance* self, int32_t hsnap, int32_t vsnap);
// An instance of `object` at (x, y), relative; its create event run with it as self and other. With
// `motion`, speed and direction are set before that event. Null (reported) for a missing object.
CInstance* Action_CreateObject(CInstance* self, int32_t object, float x, float y, bool motion = false,
                               float speed = 0.0f, float direction = 0.0f);
// One of the objects that exist, picked at random; nothing when none does.
CInstance* RunAction_CreateObjectRandom(CInstance* self, const int32_t objects[4], float x, float y);
void RunAction_SetAlarm(CInstance* self, int32_t steps, int32_t alarm);
void RunAction_SpriteTransform(CInstance* self, float xscale, float yscale, float angle, double mirror);

// Comparisons of the question actions: 1 less, 2 greater, 3 at most, 4 at least, anything else equal.
bool RunAction_Compare(double d, int32_t operation);
// Two values of one kind (texts by unsigned bytes); a kind mismatch is reported and answers false.
bool Action_CompareValues(const SValue& a, const SValue& b, int32_t operation);
bool RunAction_IfDice(double sides);
bool RunAction_IfAligned(const CInstance* self, double hsnap, double vsnap);
bool RunAction_IfMouse(int32_t button);

// Score, lives and health, relative; the "no more" event runs on every instance when lives or health
// drop from above 0 to 0 or less.
void RunAction_SetScore(int32_t value);
void RunAction_SetLives(int32_t value);
void RunAction_SetHealth(double value);
// The caption and its number (score or lives) drawn at (x, y).
void RunAction_DrawCaptionNumber(float x, float y, const char* caption, int32_t number);
void RunAction_DrawLifeImages(CInstance* self, float x, float y, int32_t sprite);
// The back is drawn when the caller says so (its argument from 0.5 up), in the colour of the rounded index.
void RunAction_DrawHealth(float x1, float y1, float x2, float y2, int32_t back, bool drawBack, int32_t bar);
void RunAction_SetCaption(bool showScore, const char* score, bool showLives, const char* lives, bool showHealth,
                          const char* health);
void RunAction_DrawSprite(CInstance* self, int32_t sprite, float x, float y, double subimage);
void RunAction_DrawBackground(int32_t background, float x, float y, bool tiled);
void RunAction_HighscoreShow();

// A resource replaced from an image file, keeping its own flags (and a sprite its origin). False, with
// "Trying to replace non-existing resource." or "File does not exist.", when either is missing.
bool RunAction_ReplaceSprite(int32_t sprite, const char* file, int32_t frames);
bool RunAction_ReplaceBackground(int32_t background, const char* file);
// Sounds: through the audio engine when the game uses it, else the legacy table, where a missing
// sound is reported.
void RunAction_PlaySound(int32_t sound, bool loop);
void RunAction_EndSound(int32_t sound);
bool RunAction_IfSound(int32_t sound);
// Legacy sounds only: the file read with the sound's own kind and preload flag.
bool RunAction_ReplaceSound(int32_t sound, const char* file);

// Messages and questions: each '#' not after a backslash becomes a line break; input is cleared after.
void RunAction_Message(SValue* argument);
bool RunAction_IfQuestion(const char* text);
void RunAction_ShowVideo(const char* file, bool fullscreen, bool loop);

// 1 windowed, 2 full screen, anything else toggles. The game's full-screen key calls it with 0.
void Action_Fullscreen(int32_t kind);
// Opens an http:// or https:// address with the desktop's handler (no shell); anything else is refused
// on the console and reported.
bool RunAction_Webpage(const char* address);
// The cursor sprite and whether the window shows its arrow.
void RunAction_SetCursor(int32_t sprite, bool show);
// Draws the room first when asked, then waits.
void RunAction_Sleep(double milliseconds, bool redraw);
