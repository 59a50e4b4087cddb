#include "runner/DS/DS_Secure.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/MachineId.h"

#include "runner/Base/Base_UTF8.h"
#include "runner/Bytes/Bytes_Base64.h"
#include "runner/Bytes/Bytes_Digest.h"
#include "runner/Core/Core_Console.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Json.h"
#include "runner/DS/DS_State.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Resolve.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

// The application id the machine id is hashed under, so that files never carry anything derived from
// the raw machine id in a form other programs could match.
constexpr uint8_t kAppId[16] = {0x6e, 0x0b, 0x3c, 0x52, 0xa1, 0x94, 0x47, 0xd8,
                                0x9f, 0x21, 0xc7, 0x05, 0x3a, 0xe8, 0x61, 0xb4};
// Where the inserted number goes, and what its code is mixed with; files written by another build
// need the same three.
constexpr size_t kPositionIndex = 7;
constexpr unsigned kMixOdd = 0x5A;
constexpr unsigned kMixEven = 0xC3;
constexpr size_t kHeaderSize = 80;
// The largest file a save makes: the header and the base64 of the longest map text with its NUL.
constexpr size_t kMaxFile = kHeaderSize + 4 * ((kJsonMaxTextBytes + 1 + 2) / 3);

}  // namespace

std::string DsMap_MachineId() {
  const SDSState& s = DS_State();
  if (s.machineIdOverridden) return s.machineIdOverride;
  const std::string id = platform::MachineId_ForApplication(kAppId);
  return id.empty() ? "NOT SUPPORTED" : id;
}

std::string DsMap_SecureHeaderFor(const std::string& machineId) {
  const std::string id = machineId.empty() ? std::string("NOT SUPPORTED") : machineId;
  // Character codes are unsigned, so the position always lies inside the identifier.
  const auto code = [&id](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(id[i])); };
  const size_t p = code(kPositionIndex % id.size()) % id.size();
  char number[16];
  std::snprintf(number, sizeof number, "%03u", code(p) ^ ((p & 1) != 0 ? kMixOdd : kMixEven));
  std::string inserted = id.substr(0, p) + number + id.substr(p);
  SHA1Context a;
  SHA1_Reset(&a);
  SHA1_Input(&a, inserted.c_str(), static_cast<int64_t>(inserted.size()) + 1);  // the NUL too
  SHA1_Result(&a);
  SHA1Context b;
  SHA1_Reset(&b);
  SHA1_Input(&b, number, static_cast<int64_t>(std::strlen(number)) + 1);
  SHA1_Result(&b);
  std::string header;
  char word[16];
  for (int i = 0; i < 5; ++i) {
    std::snprintf(word, sizeof word, "%08x", a.Message_Digest[i]);
    header += word;
    std::snprintf(word, sizeof word, "%08x", b.Message_Digest[i]);
    header += word;
  }
  return header;
}

bool DsMap_SecureHeaderMatches(const char* header) {
  const std::string mine = DsMap_SecureHeaderFor(DsMap_MachineId());
  return std::memcmp(mine.data(), header, kHeaderSize) == 0;
}

void DsMap_SecureSave(int32_t map, const char* name) {
  if (name == nullptr) return;
  // A map that does not exist writes its empty text, as json_encode gives it.
  const bool exists = DS_Maps().Get(map) != nullptr;
  const MemoryBlock<char> json(exists ? DsJson_EncodeMapText(map) : nullptr);
  if (exists && json == nullptr) {
    DebugConsole.Output("ds_map_secure_save: the text of map %d is too large, nothing written to '%s'\n", map,
                        BaseUTF8_Shown(name).c_str());
    return;
  }
  const char* text = exists ? json.get() : "";
  const int64_t length = static_cast<int64_t>(std::strlen(text)) + 1;  // the NUL is encoded too
  std::vector<char> file(kHeaderSize + static_cast<size_t>(BytesBase64_EncodedSize(length)));
  const std::string header = DsMap_SecureHeaderFor(DsMap_MachineId());
  std::memcpy(file.data(), header.data(), kHeaderSize);
  Base64_Encode(text, length, file.data() + kHeaderSize);
  const size_t size = kHeaderSize + std::strlen(file.data() + kHeaderSize);
  // The result stays 0 whatever happens; the file layer reports what it refuses.
  File_WriteWhole(name, file.data(), size);
}

int32_t DsMap_SecureDecodeBody(const uint8_t* body, size_t size) {
  std::string text(reinterpret_cast<const char*>(body), size);
  std::vector<char> decoded(size * 3 / 4 + 4);
  const int64_t n = Base64_Decode(text.c_str(), static_cast<int64_t>(decoded.size()), decoded.data(), false);
  // Ended at what was decoded, whether or not the file carried its NUL.
  decoded[static_cast<size_t>(n)] = '\0';
  return Json_DecodeToMap(decoded.data(), -1);
}

int32_t DsMap_SecureLoad(const char* name) {
  std::string path;
  if (name == nullptr || !File_ResolveSave(name, &path)) return -1;
  size_t size = 0;
  const MemoryBlock<uint8_t> file(File_ReadWholeAt(path.c_str(), kMaxFile, &size));
  if (file == nullptr) return -1;
  if (size < kHeaderSize || !DsMap_SecureHeaderMatches(reinterpret_cast<const char*>(file.get()))) return -1;
  return DsMap_SecureDecodeBody(file.get() + kHeaderSize, size - kHeaderSize);
}
