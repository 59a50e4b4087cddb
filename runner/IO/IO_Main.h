// Keyboard and mouse state as scripts read it during one step: the key and button tables, the last key
// and character, the typed text, the wheel, ten pointing devices, the key map and the virtual keys.
// Once per step the state is latched from what the window gathered, or read back from a playback
// file, and it can be written to a record file. Keys are virtual-key codes 0..255, devices 0..9,
// buttons 1 (left) .. 3 (middle). A value outside its range reads as 0 and a write to it does nothing.
#pragma once

#include <cstdint>

class IBuffer;
class IniFile;
class IPassInput;

inline constexpr int32_t IO_KEYS = 256;
inline constexpr int32_t IO_DEVICES = 10;
inline constexpr int32_t IO_BUTTONS = 3;
// Characters `keyboard_string` holds; the table has one more unit for the terminator.
inline constexpr int32_t IO_STRING_MAX = 1024;

// Start-up (after the window exists): clears the state, sets the identity key map, opens the record
// or playback file the command line asked for, makes the virtual-key table, and installs the raw
// input sink and the input the event passes read.
void IO_Init();
// First thing of every step: the latch (or one record of playback), then recording.
void IO_StartFrame();
// Closes the record or playback file (a recording holds every step it was given), frees the virtual keys and
// takes the sinks down.
void IO_Shutdown();

// Forgets the keyboard string, the last character and key, every key and device 0's buttons and wheel,
// in the per-step and the raw state, so that input from before a modal dialog does not reach the
// game after it. Devices 1..9 are not touched.
void IO_Clear();

uint32_t IO_GetLastChar();
void IO_SetLastChar(uint32_t unit);
// `keyboard_lastchar` set from text: the first character (0 for null or empty text).
void IO_SetLastCharFromText(const char* text);
// UTF-8 of the keyboard string, in a buffer that the next call rebuilds.
const char* IO_GetKeyboardString();
// At most IO_STRING_MAX characters are kept; null empties it. Typing continues from the new text.
void IO_SetKeyboardString(const char* text);
int32_t IO_GetLastKey();
void IO_SetLastKey(int32_t key);
int32_t IO_GetCurrentKey();
void IO_SetCurrentKey(int32_t key);

bool IO_KeyDown(int32_t key);
bool IO_KeyPressed(int32_t key);
bool IO_KeyReleased(int32_t key);
// `keyboard_clear`: the key in the three per-step and the three raw tables.
void IO_ClearKey(int32_t key);

int32_t IO_GetLastButton(int32_t device);
int32_t IO_GetButton(int32_t device);
void IO_SetLastButton(int32_t button, int32_t device);
void IO_SetButton(int32_t button, int32_t device);
bool IO_ButtonDown(int32_t button, int32_t device);
bool IO_ButtonPressed(int32_t button, int32_t device);
bool IO_ButtonReleased(int32_t button, int32_t device);
bool IO_WheelUp(int32_t device);
bool IO_WheelDown(int32_t device);
// `mouse_clear`: the button in the three tables of the device, and for device 0 in the raw ones too.
void IO_ClearButton(int32_t button, int32_t device);

// Device 0 in window client pixels, and the pointer on the screen, as latched.
int32_t IO_GetWindowMouseX();
int32_t IO_GetWindowMouseY();
int32_t IO_GetCursorX();
int32_t IO_GetCursorY();

// The key that key k is treated as; a code outside 0..255 maps to itself.
int32_t IO_GetKeyMap(int32_t key);
void IO_SetKeyMap(int32_t key, int32_t to);
// `keyboard_unset_map`.
void IO_ResetKeyMap();


// --- Virtual keys: screen rectangles that act as a key (or a mouse button of device 0) while touched. ---

struct VirtualKey {
  int16_t flags;                      // bit 0 in use, bit 1 shown
  int16_t index;                      // own position; the script handle is index + 1
  int32_t x, y, right, bottom, w, h;  // GUI coordinates; right and bottom are exclusive
  int32_t u, v;                       // from the options file; not used for drawing
  int32_t key;                        // virtual-key code it acts as, 0 for none
  int32_t button;                     // button 1..3 of device 0 it acts as when key is 0
};
inline constexpr int32_t IO_VIRTUAL_KEYS = 128;
inline constexpr int16_t VIRTUAL_KEY_IN_USE = 1;
inline constexpr int16_t VIRTUAL_KEY_SHOWN = 2;
// Only the first 32 entries react to touches.
inline constexpr int32_t IO_VIRTUAL_KEYS_ACTIVE = 32;

// Makes the table when it does not exist yet; entries already defined stay.
void IOVirtualKey_EnsureTable();
// Every entry unused (room end).
void VirtualKey_DeleteAll();
// `virtual_key_add`: the handle (index + 1), or 0 when the table is full or the key is not 0..255.
int32_t IOVirtualKey_Add(int32_t x, int32_t y, int32_t w, int32_t h, int32_t key);
// `virtual_key_delete`, `_show`, `_hide` by handle: false for a handle that names no entry in use.
bool IOVirtualKey_DeleteHandle(int32_t handle);
bool IOVirtualKey_Show(int32_t handle, bool show);

// The raw pointer records; record 0 is the left mouse button with the mouse position. Bit 31 of
// state means down.
struct STouchRecord {
  int32_t state;
  int32_t x, y;
  int32_t cleared;
  int32_t spare;
};
inline constexpr int32_t IO_TOUCHES = 128;
inline constexpr uint32_t IO_TOUCH_DOWN = 0x80000000u;

// "options.ini" sections IO_VIRTUAL_BUTTONS and IO_BUTTON_<n>.
void IO_ReadVirtualButtonOptions(const IniFile& ini);

// The virtual-key block of a saved game. The reader refuses (false, nothing changed) a block of
// another version, with more than 128 entries, cut short, or naming a key outside 0..255.
void IO_SaveVirtualKeys(IBuffer* buffer);
bool IO_LoadVirtualKeys(IBuffer* buffer);

// Drawing the shown virtual keys: two untextured white triangles per entry at z 0.5.
struct SVirtualKeyVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(SVirtualKeyVertex) == 24, "the batch's vertex is 24 bytes");
// What the display layer gives the drawing: the reference size (the GUI size when set, else the window
// client size), the window client size and the letterbox offsets; then it draws the triangle list.
struct SVirtualKeyRenderer {
  void (*frame)(int32_t* refW, int32_t* refH, int32_t* windowW, int32_t* windowH, int32_t* ox, int32_t* oy);
  void (*draw)(const SVirtualKeyVertex* vertices, int32_t count);
};
