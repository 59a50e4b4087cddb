// One dialog drawn in the game's window: its panel laid out for the window's size, the text typed into
// its fields, the focus moved by Tab and the arrows, and the answer given by Enter, Escape or a click.
// Drawing goes through the overlay's pixel-space primitives, so it lands on top of the finished frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/Run/Run_Interaction.h"

enum class DialogOutcome : int32_t { Pending, Ok, Cancel };

struct SDialogRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// Where everything goes in a window of a given size. Controls are numbered fields first, then buttons.
struct SDialogLayout {
  SDialogRect panel, title;
  std::vector<std::string> lines;  // the prompt, split at its line breaks
  float textX = 0, textY = 0, lineHeight = 0;
  int32_t fieldCount = 0, buttonCount = 0;
  SDialogRect fields[2], buttons[2];
  const char* labels[2] = {"", ""};
};

class CDialogBox {
 public:
  // The typed text is capped at this many UTF-16 units, as the system's edit fields hold.
  static constexpr size_t kTypedLimit = 4096;

  CDialogBox(DialogKind kind, const char* caption, const char* prompt, const char* text, const char* password);
  // The typed texts are wiped from memory, not only released.
  ~CDialogBox();
  CDialogBox(const CDialogBox&) = delete;
  CDialogBox& operator=(const CDialogBox&) = delete;

  // One UTF-16 unit as the window types it: 8 deletes, 9 moves the focus, 13 presses the focused
  // button (OK from a field), 27 cancels an input or a login and does nothing in a message or question.
  void Char(char16_t unit);
  // Left and right arrows move between the buttons.
  void KeyDown(int32_t vk);
  // A left click on a button presses it; on a field it takes the focus.
  void Click(float x, float y, int32_t width, int32_t height);
  void Cancel() { m_outcome = DialogOutcome::Cancel; }

  DialogOutcome Outcome() const { return m_outcome; }
  DialogKind Kind() const { return m_kind; }
  const std::string& Text() const { return m_fields[0]; }
  const std::string& Password() const { return m_fields[1]; }
  int32_t Focus() const { return m_focus; }

  SDialogLayout Layout(int32_t width, int32_t height) const;
  // Draws over the frame in a window of `width` x `height` pixels (the overlay's drawing state on).
  void Draw(int32_t width, int32_t height) const;

 private:
  int32_t FieldCount() const;
  int32_t ButtonCount() const;
  void Press(int32_t button);
  void Append(uint32_t codePoint);
  void DeleteLast();

  DialogKind m_kind;
  std::string m_caption, m_prompt;
  std::string m_fields[2];  // UTF-8; the second is the login's password
  size_t m_units[2] = {0, 0};
  char16_t m_highSurrogate = 0;
  int32_t m_focus = 0;
  DialogOutcome m_outcome = DialogOutcome::Pending;
};
