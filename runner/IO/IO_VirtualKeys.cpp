#include <cstring>
#include <string>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_Value.h"
#include "runner/File/File_IniFile.h"
#include "runner/IO/IO_Main.h"
#include "runner/IO/IO_State.h"
#include "runner/Memory/Memory_Manager.h"

// Defined below, used before.
VirtualKey* IOVirtualKey_Get(int32_t n);

namespace {

constexpr int32_t kSaveVersion = 851;

bool InUse(const VirtualKey& k) { return (k.flags & VIRTUAL_KEY_IN_USE) != 0; }

// The entry a script handle names. Any entry of the table will do, in use or free: a second delete
// or a hide of a deleted key is harmless, not an error that ends the game.
VirtualKey* FromHandle(int32_t handle) {
  if (handle < 1 || handle > IO_VIRTUAL_KEYS) return nullptr;
  return IOVirtualKey_Get(handle - 1);
}

void SetRect(VirtualKey* k, int32_t x, int32_t y, int32_t w, int32_t h) {
  k->x = x;
  k->y = y;
  k->w = w;
  k->h = h;
  // Wrapping adds: an absurd size gives an empty rectangle, not undefined behaviour.
  k->right = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(w));
  k->bottom = static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(h));
}

// The value of a built-in constant as a number (0 when unknown or not a number).
double ConstantValue(const char* name) {
  const SValue* v = Code_Constant_Find(name);
  return v != nullptr && CodeValue_Kind(v) == VALUE_REAL ? v->val : 0.0;
}

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

int32_t OptionKey(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  if (StartsWith(text, "VK_")) return static_cast<uint8_t>(Base_TruncToInt32(ConstantValue(text)));
  if (StartsWith(text, "MB_") || *text == ' ' || *text == '\t') return 0;
  return static_cast<uint8_t>(*text);
}

int32_t OptionButton(const char* text) {
  if (text == nullptr || !StartsWith(text, "MB_")) return 0;
  return Base_TruncToInt32(ConstantValue(text));
}

// One typed read that must lie wholly inside the buffer; a short block is refused rather than read
// as the buffer's past-the-end value.
bool ReadInt(IBuffer* buffer, int32_t type, int32_t* out) {
  const int32_t n = Buffer_TypeSize(type);
  if (buffer->Type() != eBuffer_Wrap) {
    const int64_t a = buffer->Alignment(), phase = buffer->Phase();
    const int64_t at = ((buffer->Position() + phase + a - 1) & ~(a - 1)) - phase;
    if (buffer->Position() < 0 || at + n > buffer->Size()) return false;
  } else if (buffer->Size() <= 0) {
    return false;
  }
  SValue v{};
  if (buffer->Read(type, &v) != 0) return false;
  *out = Base_TruncToInt32(v.val);
  return true;
}

void VirtualKeysWriteInt(IBuffer* buffer, int32_t type, int32_t value) {
  SValue v{};
  CodeValue_SetReal(&v, value);
  buffer->Write(type, &v);
}

}  // namespace

void IOVirtualKey_EnsureTable() {
  SIOVirtualKeyState& vk = IO_State().virtualKeys;
  if (vk.keys != nullptr) return;
  vk.keys =
      static_cast<VirtualKey*>(MemoryManager_Alloc(sizeof(VirtualKey) * IO_VIRTUAL_KEYS, "IO_Main", __LINE__, true));
  for (int32_t i = 0; i < IO_VIRTUAL_KEYS; ++i) vk.keys[i].index = static_cast<int16_t>(i);
}

VirtualKey* IOVirtualKey_Get(int32_t n) {
  if (n < 0 || n >= IO_VIRTUAL_KEYS) return nullptr;
  IOVirtualKey_EnsureTable();
  return &IO_State().virtualKeys.keys[n];
}

int32_t VirtualKey_FindFree() {
  SIOVirtualKeyState& vk = IO_State().virtualKeys;
  IOVirtualKey_EnsureTable();
  for (int32_t i = 0; i < IO_VIRTUAL_KEYS; ++i) {
    if (!InUse(vk.keys[i])) return i;
  }
  return -1;
}

void VirtualKey_Delete(int32_t n) {
  SIOVirtualKeyState& vk = IO_State().virtualKeys;
  if (vk.keys != nullptr && n >= 0 && n < IO_VIRTUAL_KEYS) vk.keys[n].flags = 0;
}

void VirtualKey_DeleteAll() {
  SIOVirtualKeyState& vk = IO_State().virtualKeys;
  if (vk.keys == nullptr) return;
  for (int32_t i = 0; i < IO_VIRTUAL_KEYS; ++i) vk.keys[i].flags = 0;
}

int32_t IOVirtualKey_Add(int32_t x, int32_t y, int32_t w, int32_t h, int32_t key) {
  // The key indexes the key tables at every step.
  if (key < 0 || key >= IO_KEYS) return 0;
  const int32_t n = VirtualKey_FindFree();
  if (n < 0) return 0;
  VirtualKey* k = &IO_State().virtualKeys.keys[n];
  SetRect(k, x, y, w, h);
  k->u = k->v = k->button = 0;
  k->key = key;
  k->flags = VIRTUAL_KEY_IN_USE;
  return n + 1;
}

bool IOVirtualKey_DeleteHandle(int32_t handle) {
  if (FromHandle(handle) == nullptr) return false;
  VirtualKey_Delete(handle - 1);
  return true;
}

bool IOVirtualKey_Show(int32_t handle, bool show) {
  VirtualKey* k = FromHandle(handle);
  if (k == nullptr) return false;
  k->flags = static_cast<int16_t>(show ? (k->flags | VIRTUAL_KEY_SHOWN) : (k->flags & ~VIRTUAL_KEY_SHOWN));
  return true;
}

void IO_SetWindowToGUI(const float m[16]) {
  SIOVirtualKeyState& vk = IO_State().virtualKeys;
  vk.m00 = m[0];
  vk.m01 = m[1];
  vk.m10 = m[4];
  vk.m11 = m[5];
  vk.m30 = m[12];
  vk.m31 = m[13];
}

void IOVirtualKey_Update() {
  SIOVirtualKeyState& vk = IO_State().virtualKeys;
  STouchRecord* touches = IO_FrameTouches();
  uint32_t mask = 0;
  for (int32_t t = 0; t < IO_TOUCHES; ++t) {
    STouchRecord& touch = touches[t];
    if ((static_cast<uint32_t>(touch.state) & IO_TOUCH_DOWN) == 0) continue;
    const float x = static_cast<float>(touch.x), y = static_cast<float>(touch.y);
    const int32_t gx = Base_TruncToInt32(x * vk.m00 + y * vk.m10 + vk.m30);
    const int32_t gy = Base_TruncToInt32(x * vk.m01 + y * vk.m11 + vk.m31);
    for (int32_t i = 0; vk.keys != nullptr && i < IO_VIRTUAL_KEYS_ACTIVE; ++i) {
      const VirtualKey& k = vk.keys[i];
      if (InUse(k) && k.x <= gx && gx < k.right && k.y <= gy && gy < k.bottom) mask |= 1u << i;
    }
    touch.state = 0;  // a touch is consumed once
  }
  const uint32_t changed = mask ^ vk.previousMask;
  vk.previousMask = mask;
  if (vk.keys == nullptr) return;
  SIOStep& s = IO_State().step;
  for (int32_t i = 0; i < IO_VIRTUAL_KEYS_ACTIVE; ++i) {
    const VirtualKey& k = vk.keys[i];
    if (!InUse(k)) continue;
    const uint32_t bit = 1u << i;
    const uint8_t down = (mask & bit) != 0 ? 1 : 0, flip = (changed & bit) != 0 ? 1 : 0;
    uint8_t *held, *pressed, *released;
    if (k.key > 0 && k.key < IO_KEYS) {
      held = &s.keyDown[k.key];
      pressed = &s.keyPressed[k.key];
      released = &s.keyReleased[k.key];
    } else if (k.key == 0 && k.button >= 1 && k.button <= IO_BUTTONS) {
      held = &s.buttonDown[k.button - 1];
      pressed = &s.buttonPressed[k.button - 1];
      released = &s.buttonReleased[k.button - 1];
    } else {
      continue;
    }
    *pressed |= down & flip;
    *held |= down & (flip ^ 1);
    *released |= (down ^ 1) & flip;
  }
}

void IO_ReadVirtualButtonOptions(const IniFile& ini) {
  SIOVirtualKeyState& vk = IO_State().virtualKeys;
  IOVirtualKey_EnsureTable();
  const int32_t count = ini.ReadInt("IO_VIRTUAL_BUTTONS", "NUM_BUTTONS", 0);
  vk.texture = ini.ReadString("IO_VIRTUAL_BUTTONS", "TEXTURE", "");
  for (int32_t i = 0; i < count; ++i) {
    const int32_t n = VirtualKey_FindFree();
    if (n < 0) break;
    const std::string section = "IO_BUTTON_" + std::to_string(i);
    const char* s = section.c_str();
    VirtualKey* k = &vk.keys[n];
    SetRect(k, ini.ReadInt(s, "X", 0), ini.ReadInt(s, "Y", 0), ini.ReadInt(s, "W", 0), ini.ReadInt(s, "H", 0));
    k->u = ini.ReadInt(s, "U", 0);
    k->v = ini.ReadInt(s, "V", 0);
    k->key = OptionKey(ini.ReadString(s, "KEY", nullptr));
    k->button = OptionButton(ini.ReadString(s, "BUTTON", nullptr));
    k->flags = VIRTUAL_KEY_IN_USE;
  }
}

const char* IO_VirtualButtonTexture() { return IO_State().virtualKeys.texture.c_str(); }

void IO_SaveVirtualKeys(IBuffer* buffer) {
  SIOVirtualKeyState& vk = IO_State().virtualKeys;
  IOVirtualKey_EnsureTable();
  VirtualKeysWriteInt(buffer, eBuffer_S32, kSaveVersion);
  VirtualKeysWriteInt(buffer, eBuffer_S32, IO_VIRTUAL_KEYS);
  for (int32_t i = 0; i < IO_VIRTUAL_KEYS; ++i) {
    const VirtualKey& k = vk.keys[i];
    VirtualKeysWriteInt(buffer, eBuffer_S16, k.flags);
    VirtualKeysWriteInt(buffer, eBuffer_S16, k.index);
    for (int32_t field : {k.x, k.y, k.right, k.bottom, k.w, k.h, k.u, k.v, k.key, k.button}) {
      VirtualKeysWriteInt(buffer, eBuffer_S32, field);
    }
  }
}

bool IO_LoadVirtualKeys(IBuffer* buffer) {
  int32_t version = 0, count = 0;
  if (!ReadInt(buffer, eBuffer_S32, &version) || version != kSaveVersion) return false;
  if (!ReadInt(buffer, eBuffer_S32, &count) || count < 0 || count > IO_VIRTUAL_KEYS) return false;
  // Read whole before anything changes: a bad block leaves the running table as it was.
  VirtualKey staged[IO_VIRTUAL_KEYS];
  for (int32_t i = 0; i < count; ++i) {
    int32_t flags = 0, index = 0, f[10];
    if (!ReadInt(buffer, eBuffer_S16, &flags) || !ReadInt(buffer, eBuffer_S16, &index)) return false;
    for (int32_t& field : f) {
      if (!ReadInt(buffer, eBuffer_S32, &field)) return false;
    }
    if (f[8] < 0 || f[8] >= IO_KEYS) return false;  // the key indexes the key tables
    // An entry's index is its position, whatever the block says.
    staged[i] = VirtualKey{static_cast<int16_t>(flags),
                           static_cast<int16_t>(i),
                           f[0],
                           f[1],
                           f[2],
                           f[3],
                           f[4],
                           f[5],
                           f[6],
                           f[7],
                           f[8],
                           f[9]};
  }
  IOVirtualKey_EnsureTable();
  for (int32_t i = 0; i < count; ++i) IO_State().virtualKeys.keys[i] = staged[i];
  return true;
}

int32_t IO_VirtualKeyVertices(int32_t refW, int32_t refH, int32_t windowW, int32_t windowH, int32_t ox, int32_t oy,
                              SVirtualKeyVertex* out, int32_t capacity) {
  SIOVirtualKeyState& vk = IO_State().virtualKeys;
  if (vk.keys == nullptr || refW == 0 || refH == 0) return 0;
  const float sx = static_cast<float>(windowW - 2 * ox) / static_cast<float>(refW);
  const float sy = static_cast<float>(windowH - 2 * oy) / static_cast<float>(refH);
  int32_t n = 0;
  for (int32_t i = 0; i < IO_VIRTUAL_KEYS && n + 6 <= capacity; ++i) {
    const VirtualKey& k = vk.keys[i];
    if ((k.flags & VIRTUAL_KEY_SHOWN) == 0) continue;
    const float l = static_cast<float>(k.x) * sx + static_cast<float>(ox);
    const float r = static_cast<float>(k.right) * sx + static_cast<float>(ox);
    const float t = static_cast<float>(k.y) * sy + static_cast<float>(oy);
    const float b = static_cast<float>(k.bottom) * sy + static_cast<float>(oy);
    const float corners[6][2] = {{l, t}, {r, t}, {r, b}, {r, b}, {l, b}, {l, t}};
    for (const auto& c : corners) out[n++] = SVirtualKeyVertex{c[0], c[1], 0.5f, 0xFFFFFFFFu, 0.0f, 0.0f};
  }
  return n;
}

void IO_SetVirtualKeyRenderer(const SVirtualKeyRenderer* renderer) {
  IO_State().virtualKeys.renderer = renderer != nullptr ? *renderer : SVirtualKeyRenderer{};
}

void IO_DrawVirtualKeys() {
  SIOVirtualKeyState& vk = IO_State().virtualKeys;
  if (vk.keys == nullptr || vk.renderer.frame == nullptr || vk.renderer.draw == nullptr) return;
  int32_t shown = 0;
  for (int32_t i = 0; i < IO_VIRTUAL_KEYS; ++i) shown += (vk.keys[i].flags & VIRTUAL_KEY_SHOWN) != 0 ? 1 : 0;
  if (shown == 0) return;
  int32_t refW = 0, refH = 0, windowW = 0, windowH = 0, ox = 0, oy = 0;
  vk.renderer.frame(&refW, &refH, &windowW, &windowH, &ox, &oy);
  SVirtualKeyVertex vertices[IO_VIRTUAL_KEYS * 6];
  const int32_t n = IO_VirtualKeyVertices(refW, refH, windowW, windowH, ox, oy, vertices, IO_VIRTUAL_KEYS * 6);
  if (n > 0) vk.renderer.draw(vertices, n);
}

void IO_ResetVirtualKeys() {
  SIOVirtualKeyState& vk = IO_State().virtualKeys;
  MemoryManager_Free(vk.keys);
  vk.keys = nullptr;
  vk.previousMask = 0;
  vk.texture.clear();
  vk.renderer = SVirtualKeyRenderer{};
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  IO_SetWindowToGUI(identity);
}
