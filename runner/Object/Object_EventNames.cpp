#include "runner/Object/Object_EventNames.h"

#include "runner/Object/Object_Main.h"

namespace {

constexpr const char* kUnknown = "<unknown>";

std::string Numbered(const char* prefix, int32_t n) { return prefix + std::to_string(n); }

const char* ObjectName(int32_t index) { return Object_GetName(index); }

constexpr size_t kEventNameBytes = 511;

}  // namespace

std::string Event_GetKeyName(int32_t key) {
  switch (key) {
    case 0: return "<no key>";
    case 1: return "<any key>";
    case 8: return "<Backspace>";
    case 9: return "<Tab>";
    case 13: return "<Enter>";
    case 16: return "<Shift>";
    case 17: return "<Ctrl>";
    case 18: return "<Alt>";
    case 27: return "<Escape>";
    case 32: return "<Space>";
    case 33: return "<Page Up>";
    case 34: return "<Page Down>";
    case 35: return "<End>";
    case 36: return "<Home>";
    case 37: return "<Left>";
    case 38: return "<Up>";
    case 39: return "<Right>";
    case 40: return "<Down>";
    case 45: return "<Insert>";
    case 46: return "<Delete>";
    case 106: return "Keypad *";
    case 107: return "Keypad +";
    case 109: return "Keypad -";
    case 110: return "Keypad .";
    case 111: return "Keypad /";
    default: break;
  }
  if ((key >= 48 && key <= 57) || (key >= 65 && key <= 90)) {
    return std::string(1, static_cast<char>(key)) + "-key";
  }
  if (key >= 96 && key <= 105) return Numbered("Keypad-", key - 96);
  if (key >= 112 && key <= 123) return Numbered("F", key - 111);
  return kUnknown;
}

std::string Event_GetMouseName(int32_t s) {
  static constexpr const char* kButtons[] = {"Left Button",    "Right Button",    "Middle Button",  "No Button",
                                             "Left Pressed",   "Right Pressed",   "Middle Pressed", "Left Released",
                                             "Right Released", "Middle Released", "Mouse Enter",    "Mouse Leave"};
  static constexpr const char* kDirections[] = {"Left", "Right", "Up", "Down"};
  static constexpr const char* kGlobal[] = {"Glob Left Button",   "Glob Right Button",   "Glob Middle Button",
                                            "Glob Left Pressed",  "Glob Right Pressed",  "Glob Middle Pressed",
                                            "Glob Left Released", "Glob Right Released", "Glob Middle Released"};
  if (s >= 0 && s <= 11) return kButtons[s];
  for (int32_t pad = 1; pad <= 2; ++pad) {
    const int32_t base = pad == 1 ? 16 : 31;  // directions, then buttons from base + 5
    const std::string joystick = Numbered("Joystick ", pad);
    if (s >= base && s < base + 4) return joystick + " " + kDirections[s - base];
    if (s >= base + 5 && s < base + 13) return joystick + Numbered(" Button ", s - base - 4);
  }
  if (s >= 50 && s <= 58) return kGlobal[s - 50];
  if (s == 60) return "Mouse Wheel Up";
  if (s == 61) return "Mouse Wheel Down";
  return kUnknown;
}

std::string Event_GetOtherName(int32_t s) {
  static constexpr const char* kFirst[] = {"Outside Room", "Intersect Boundary", "Game Start",    "Game End",
                                           "Room Start",   "Room End",           "No More Lives", "Animation End",
                                           "End Of Path",  "No More Health"};
  if (s >= 0 && s <= 9) return kFirst[s];
  if (s >= 10 && s <= 25) return Numbered("User Defined ", s - 10);
  if (s == 30) return "Close Button";
  if (s >= 40 && s <= 47) return Numbered("Outside View ", s - 40);
  if (s >= 50 && s <= 57) return Numbered("Boundary View ", s - 50);
  if (s == 58) return "Animation Update";
  return kUnknown;
}

const char* Event_GetAsyncName(int32_t s) {
  static constexpr const char* kNames[] = {
      "Image Loaded", "Sound Loaded",    "HTTP",           "Dialog",      nullptr,  nullptr,
      "IAP",          "Cloud",           "Networking",     "Steam",       "Social", "Push",
      "Save-Load",    "Audio Recording", "Audio Playback", "System Event"};
  if (s < 60 || s > 75 || kNames[s - 60] == nullptr) return kUnknown;
  return kNames[s - 60];
}

const char* Event_GetStepPrefix(int32_t s) { return s == 1 ? "Begin" : s == 2 ? "End" : ""; }

std::string Event_GetName(int32_t t, int32_t s) {
  switch (t) {
    case 0: return "Create Event";
    case 1: return "Destroy Event";
    case 2: return Numbered("Alarm Event for alarm ", s);
    case 3: return Numbered(" Step Event", s);
    case 4: {
      // The name is formatted into a 512-byte buffer: at most 511 bytes, cut between characters.
      std::string name = std::string(" Step Event") + ObjectName(s);
      if (name.size() > kEventNameBytes) {
        size_t cut = kEventNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
      }
      return name;
    }
    case 5: return "Keyboard Event for " + Event_GetKeyName(s) + " Key";
    case 6: return "Mouse Event for " + Event_GetMouseName(s);
    case 7:
      if (s < 60) return "Other Event: " + Event_GetOtherName(s);
      return std::string("Async Event: ") + Event_GetAsyncName(s);
    case 8: return "Draw Event";
    case 9: return "Key Press Event for " + Event_GetKeyName(s) + " Key";
    case 10: return "Key Release Event for " + Event_GetKeyName(s) + " Key";
    default: return "<Unknown Event>";
  }
}

std::string Event_GetShortName(int32_t t, int32_t s) {
  switch (t) {
    case 0: return "Create";
    case 1: return "Destroy";
    case 2: return Numbered("Alarm ", s);
    case 3: return std::string(Event_GetStepPrefix(s)) + "Step";
    case 4: return ObjectName(s);
    case 5: return Event_GetKeyName(s);
    case 6: return Event_GetMouseName(s);
    case 7: return s < 60 ? Event_GetOtherName(s) : std::string(Event_GetAsyncName(s));
    case 8: return "Draw";
    case 9: return "press " + Event_GetKeyName(s);
    case 10: return "release " + Event_GetKeyName(s);
    default: return "<Unknown Event>";
  }
}
