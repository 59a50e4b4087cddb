#include "runner/Run/Run_DialogBox.h"

#include <string.h>  // explicit_bzero

#include <algorithm>

#include "runner/Base/Base_UTF8.h"
#include "runner/Debug/Debug_Overlay.h"

namespace {

// Fill colours are 0xAARRGGBB, text colours 0xAABBGGRR (the overlay's two orders).
constexpr uint32_t kBorder = 0xFF404040u;
constexpr uint32_t kPanel = 0xFFD8D8D8u;
constexpr uint32_t kTitle = 0xFF2F5F9Fu;
constexpr uint32_t kField = 0xFFFFFFFFu;
constexpr uint32_t kFieldEdge = 0xFF808080u;
constexpr uint32_t kButton = 0xFFF0F0F0u;
constexpr uint32_t kFocus = 0xFF2F5F9Fu;
constexpr uint32_t kTextWhite = 0xFFFFFFFFu;
constexpr uint32_t kTextBlack = 0xFF000000u;

constexpr float kPad = 6.0f;
constexpr float kMinFieldWidth = 160.0f;
constexpr float kButtonGap = 8.0f;
constexpr float kButtonMinWidth = 56.0f;

void Frame(const SDialogRect& r, uint32_t edge, uint32_t fill, float thickness) {
  DebugOverlay_FillRect(r.x, r.y, r.w, r.h, edge);
  DebugOverlay_FillRect(r.x + thickness, r.y + thickness, r.w - 2 * thickness, r.h - 2 * thickness, fill);
}

float DialogBoxWidth(const std::string& text) { return static_cast<float>(DebugOverlay_TextWidth(text.c_str(), -1)); }

// The end of a text that fits in `room` pixels (a field shows what was typed last).
std::string Tail(const std::string& text, float room) {
  const char* start = text.c_str();
  while (*start != '\0' && static_cast<float>(DebugOverlay_TextWidth(start, -1)) > room) {
    const char* next = start;
    UTF8_Decode(&next);
    start = next;
  }
  return start;
}

// Whole UTF-8 (four bytes above the 16-bit range), as the answer maps carry it.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void Wipe(std::string& text) {
  if (!text.empty()) explicit_bzero(text.data(), text.size());
  text.clear();
}

}  // namespace

CDialogBox::CDialogBox(DialogKind kind, const char* caption, const char* prompt, const char* text, const char* password)
    : m_kind(kind), m_caption(caption != nullptr ? caption : ""), m_prompt(prompt != nullptr ? prompt : "") {
  // The defaults go in as if typed, so the cap and the unit counts hold for them too.
  for (int32_t f = 0; f < FieldCount(); ++f) {
    const char* cursor = f == 0 ? text : password;
    if (cursor == nullptr) continue;
    m_focus = f;
    while (*cursor != '\0') Append(UTF8_Decode(&cursor));
  }
  m_focus = 0;
}

CDialogBox::~CDialogBox() {
  Wipe(m_fields[0]);
  Wipe(m_fields[1]);
}

int32_t CDialogBox::FieldCount() const { return m_kind == DIALOG_LOGIN ? 2 : m_kind == DIALOG_INPUT ? 1 : 0; }
int32_t CDialogBox::ButtonCount() const { return m_kind == DIALOG_MESSAGE ? 1 : 2; }

void CDialogBox::Press(int32_t button) { m_outcome = button == 0 ? DialogOutcome::Ok : DialogOutcome::Cancel; }

void CDialogBox::Append(uint32_t codePoint) {
  if (m_focus >= FieldCount()) return;
  const size_t units = codePoint > 0xFFFF ? 2 : 1;
  if (m_units[m_focus] + units > kTypedLimit) return;
  AppendUtf8(m_fields[m_focus], codePoint);
  m_units[m_focus] += units;
}

void CDialogBox::DeleteLast() {
  if (m_focus >= FieldCount()) return;
  std::string& field = m_fields[m_focus];
  if (field.empty()) return;
  size_t at = field.size() - 1;
  while (at > 0 && (static_cast<unsigned char>(field[at]) & 0xC0) == 0x80) --at;
  const auto lead = static_cast<unsigned char>(field[at]);
  m_units[m_focus] -= lead >= 0xF0 ? 2 : 1;
  explicit_bzero(field.data() + at, field.size() - at);
  field.resize(at);
}

void CDialogBox::Char(char16_t unit) {
  if (m_outcome != DialogOutcome::Pending) return;
  if (unit >= 0xD800 && unit < 0xDC00) {
    m_highSurrogate = unit;
    return;
  }
  if (unit >= 0xDC00 && unit < 0xE000) {
    if (m_highSurrogate != 0) Append(0x10000u + ((m_highSurrogate - 0xD800u) << 10) + (unit - 0xDC00u));
    m_highSurrogate = 0;
    return;
  }
  m_highSurrogate = 0;
  const int32_t controls = FieldCount() + ButtonCount();
  switch (unit) {
    case 8: DeleteLast(); return;
    case 9: m_focus = (m_focus + 1) % controls; return;
    case 13: Press(m_focus < FieldCount() ? 0 : m_focus - FieldCount()); return;
    case 27:
      if (FieldCount() > 0) m_outcome = DialogOutcome::Cancel;
      return;
    default:
      if (unit >= 32 && unit != 127) Append(unit);
      return;
  }
}

void CDialogBox::KeyDown(int32_t vk) {
  constexpr int32_t kLeft = 37, kRight = 39;
  if (m_outcome != DialogOutcome::Pending || m_focus < FieldCount()) return;
  const int32_t last = FieldCount() + ButtonCount() - 1;
  if (vk == kLeft) m_focus = std::max(FieldCount(), m_focus - 1);
  if (vk == kRight) m_focus = std::min(last, m_focus + 1);
}

void CDialogBox::Click(float x, float y, int32_t width, int32_t height) {
  if (m_outcome != DialogOutcome::Pending) return;
  const SDialogLayout layout = Layout(width, height);
  for (int32_t f = 0; f < layout.fieldCount; ++f) {
    if (layout.fields[f].Contains(x, y)) m_focus = f;
  }
  for (int32_t b = 0; b < layout.buttonCount; ++b) {
    if (layout.buttons[b].Contains(x, y)) Press(b);
  }
}

SDialogLayout CDialogBox::Layout(int32_t width, int32_t height) const {
  SDialogLayout l;
  const int32_t overlayLine = DebugOverlay_LineHeight();
  l.lineHeight = static_cast<float>(overlayLine > 0 ? overlayLine : 10);
  const float lh = l.lineHeight;
  // "#" reached us as a carriage return; either break starts a new line.
  std::string line;
  for (char c : m_prompt) {
    if (c == '\r' || c == '\n') {
      l.lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  l.lines.push_back(line);

  l.fieldCount = FieldCount();
  l.buttonCount = ButtonCount();
  if (m_kind == DIALOG_QUESTION) {
    l.labels[0] = "Yes";
    l.labels[1] = "No";
  } else {
    l.labels[0] = "OK";
    l.labels[1] = "Cancel";
  }
  float buttonWidth = kButtonMinWidth;
  for (int32_t b = 0; b < l.buttonCount; ++b)
    buttonWidth = std::max(buttonWidth, DialogBoxWidth(l.labels[b]) + 2 * kPad);

  float inner = DialogBoxWidth(m_caption);
  for (const std::string& text : l.lines) inner = std::max(inner, DialogBoxWidth(text));
  inner = std::max(inner, l.buttonCount * buttonWidth + (l.buttonCount - 1) * kButtonGap);
  if (l.fieldCount > 0) inner = std::max(inner, kMinFieldWidth);
  const float available = std::max(1.0f, static_cast<float>(width) - 8.0f);
  const float panelWidth = std::min(inner + 2 * kPad, available);

  const float titleHeight = lh + 6.0f;
  const float fieldHeight = lh + 6.0f;
  const float buttonHeight = lh + 8.0f;
  const float panelHeight = titleHeight + kPad + static_cast<float>(l.lines.size()) * lh +
                            static_cast<float>(l.fieldCount) * (fieldHeight + kPad) + kPad + buttonHeight + kPad;
  l.panel = {std::max(0.0f, (static_cast<float>(width) - panelWidth) / 2),
             std::max(0.0f, (static_cast<float>(height) - panelHeight) / 2), panelWidth, panelHeight};
  l.title = {l.panel.x + 1, l.panel.y + 1, panelWidth - 2, titleHeight};
  l.textX = l.panel.x + kPad;
  l.textY = l.title.y + titleHeight + kPad;
  float y = l.textY + static_cast<float>(l.lines.size()) * lh + kPad;
  for (int32_t f = 0; f < l.fieldCount; ++f) {
    l.fields[f] = {l.panel.x + kPad, y, panelWidth - 2 * kPad, fieldHeight};
    y += fieldHeight + kPad;
  }
  // Buttons sit centred in a row at the bottom.
  const float row = l.buttonCount * buttonWidth + (l.buttonCount - 1) * kButtonGap;
  float x = l.panel.x + (panelWidth - row) / 2;
  for (int32_t b = 0; b < l.buttonCount; ++b) {
    l.buttons[b] = {x, y, buttonWidth, buttonHeight};
    x += buttonWidth + kButtonGap;
  }
  return l;
}

void CDialogBox::Draw(int32_t width, int32_t height) const {
  const SDialogLayout l = Layout(width, height);
  const float lh = l.lineHeight;
  // Every rectangle first, then every text: two batches, not one for each control.
  Frame(l.panel, kBorder, kPanel, 1.0f);
  DebugOverlay_FillRect(l.title.x, l.title.y, l.title.w, l.title.h, kTitle);
  for (int32_t f = 0; f < l.fieldCount; ++f) Frame(l.fields[f], m_focus == f ? kFocus : kFieldEdge, kField, 1.0f);
  for (int32_t b = 0; b < l.buttonCount; ++b) {
    const bool focused = m_focus == l.fieldCount + b;
    Frame(l.buttons[b], focused ? kFocus : kBorder, kButton, focused ? 2.0f : 1.0f);
  }

  DebugOverlay_DrawText(l.title.x + kPad - 1, l.title.y + 3, 1, 1, kTextWhite,
                        Tail(m_caption, l.title.w - kPad).c_str(), -1);
  for (size_t i = 0; i < l.lines.size(); ++i) {
    DebugOverlay_DrawText(l.textX, l.textY + static_cast<float>(i) * lh, 1, 1, kTextBlack, l.lines[i].c_str(), -1);
  }
  for (int32_t f = 0; f < l.fieldCount; ++f) {
    const SDialogRect& r = l.fields[f];
    // The password shows one star a character and is never drawn as typed.
    std::string shown = f == 1 ? std::string(static_cast<size_t>(UTF8_Length(m_fields[1].c_str())), '*') : m_fields[0];
    if (m_focus == f) shown += '|';
    DebugOverlay_DrawText(r.x + 3, r.y + 3, 1, 1, kTextBlack, Tail(shown, r.w - 6).c_str(), -1);
  }
  for (int32_t b = 0; b < l.buttonCount; ++b) {
    const SDialogRect& r = l.buttons[b];
    DebugOverlay_DrawText(r.x + (r.w - DialogBoxWidth(l.labels[b])) / 2, r.y + 4, 1, 1, kTextBlack, l.labels[b], -1);
  }
}
