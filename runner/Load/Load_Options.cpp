#include "runner/Load/Load_Options.h"

#include <cstring>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"
#include "runner/GameData/GameData.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

enum class ReadResult { Read, Rejected, Malformed };

// The chunk's words, each read only when it lies inside the chunk.
class Words {
 public:
  Words(const gamedata::View& file, uint32_t offset, uint32_t length)
      : m_file(file), m_offset(offset), m_count(length / 4) {}
  uint32_t Count() const { return m_count; }
  bool Has(uint32_t n) const { return n < m_count; }
  uint32_t operator[](uint32_t n) const {
    uint32_t word = 0;
    m_file.U32(uint64_t{m_offset} + uint64_t{n} * 4, &word);
    return word;
  }
  bool On(uint32_t n) const { return (*this)[n] != 0; }
  int32_t Int(uint32_t n) const { return static_cast<int32_t>((*this)[n]); }

 private:
  const gamedata::View& m_file;
  uint32_t m_offset;
  uint32_t m_count;
};

struct Constants {
  int32_t count = 0;
  char** names = nullptr;
  char** values = nullptr;
  int32_t versionMajor = 0;
  int32_t versionMinor = 0;
  bool haveMajor = false;
  bool haveMinor = false;

  void Free() {
    for (int32_t i = 0; i < count; ++i) {
      MEM_FREE(names[i]);
      MEM_FREE(values[i]);
    }
    MEM_FREE(names);
    MEM_FREE(values);
    names = nullptr;
    values = nullptr;
    count = 0;
  }
};

int32_t DecimalValue(const char* text) {
  double value = 0.0;
  if (text == nullptr || !Base_ParseReal(text, &value)) return 0;
  const int32_t whole = Base_TruncToInt32(value);
  return whole == kInt32Indefinite ? 0 : whole;
}

// `count` {name, value} pairs from word `first` on; false when they run past the chunk or a text lies
// outside the file.
bool ReadConstants(const gamedata::View& file, const Words& w, uint32_t first, uint32_t count, Constants* out) {
  if (first > w.Count() || (w.Count() - first) / 2 < count) return false;
  if (count == 0) return true;
  out->names = static_cast<char**>(MEM_ALLOC(sizeof(char*) * count));
  out->values = static_cast<char**>(MEM_ALLOC(sizeof(char*) * count));
  out->count = static_cast<int32_t>(count);
  for (uint32_t i = 0; i < count; ++i) {
    const char* name = nullptr;
    const char* value = nullptr;
    if (!file.String(w[first + 2 * i], &name) || !file.String(w[first + 2 * i + 1], &value)) return false;
    out->names[i] = Code_StringDup(name);
    out->values[i] = Code_StringDup(value);
    if (name != nullptr && std::strcmp(name, "VersionMajor") == 0) {
      out->versionMajor = DecimalValue(value);
      out->haveMajor = true;
    } else if (name != nullptr && std::strcmp(name, "VersionMinor") == 0) {
      out->versionMinor = DecimalValue(value);
      out->haveMinor = true;
    }
  }
  return true;
}

void SetBit(uint32_t* flags, uint32_t bits, bool on) { *flags = on ? (*flags | bits) : (*flags & ~bits); }

ReadResult ReadNewLayout(const gamedata::View& file, const Words& w, int headerVersion, SGameOptions* o,
                         Constants* constants, bool* errorsAbort, bool* unsetAreErrors) {
  if (!w.Has(1)) return ReadResult::Malformed;
  if (w[1] != gamedata::optn::kLayoutVersion) return ReadResult::Rejected;
  if (!w.Has(gamedata::optn::kConstantCountWord)) return ReadResult::Malformed;
  const uint32_t f = w[gamedata::optn::kFlagsWord];
  auto bit = [f](int n) { return (f >> n & 1u) != 0; };

  o->fullScreen = bit(0) && !Core_State().launch.inAWindow;
  o->newAudio = bit(2);
  o->showCursor = bit(4);
  o->scale = w.Int(gamedata::optn::kScaleWord);
  o->windowColour = w[gamedata::optn::kWindowColourWord];
  o->changeDisplayMode = bit(7);
  o->colourDepth = w.Int(gamedata::optn::kColourDepthWord);
  o->resolution = w.Int(gamedata::optn::kResolutionWord);
  o->frequency = w.Int(gamedata::optn::kFrequencyWord);
  o->valueWord = w.Int(gamedata::optn::kValueWord);
  o->fullScreenKeySwitch = bit(9);
  o->priority = w.Int(gamedata::optn::kPriorityWord);
  o->freezeOnLostFocus = bit(15);
  o->imageOffset = w[gamedata::optn::kImageOffsetWord];
  o->secondValueWord = w.On(gamedata::optn::kSecondValueWord) ? 1 : 0;
  *errorsAbort = bit(21);
  *unsetAreErrors = bit(22);

  uint32_t carried = optn_unused::kAll & ~optn_unused::kBit23;
  if (headerVersion > 4) carried |= optn_unused::kBit23;
  o->unusedFlags = (o->unusedFlags & ~carried) | (f & carried);

  const uint32_t count = w[gamedata::optn::kConstantCountWord];
  if (!ReadConstants(file, w, gamedata::optn::kConstantCountWord + 1, count, constants)) {
    return ReadResult::Malformed;
  }
  return ReadResult::Read;
}

ReadResult ReadOldLayout(const gamedata::View& file, const Words& w, int headerVersion, SGameOptions* o,
                         Constants* constants, bool* errorsAbort, bool* unsetAreErrors) {
  constexpr uint32_t kCountWord = gamedata::optn::kOldConstantCountWord;
  if (!w.Has(kCountWord)) return ReadResult::Malformed;
  uint32_t& unused = o->unusedFlags;

  o->fullScreen = w.On(0) && !Core_State().launch.inAWindow;
  SetBit(&unused, optn_unused::kBit1, w.On(1));
  o->newAudio = w.On(2);
  SetBit(&unused, optn_unused::kBit3, w.On(3));
  o->showCursor = w.On(4);
  o->scale = w.Int(5);
  SetBit(&unused, 1u << 5, w.On(6));
  SetBit(&unused, 1u << 6, w.On(7));
  o->windowColour = w[8];
  o->changeDisplayMode = w.On(9);
  o->colourDepth = w.Int(10);
  o->resolution = w.Int(11);
  o->frequency = w.Int(12);
  SetBit(&unused, optn_unused::kBit8, w.On(13));
  o->valueWord = w.Int(14);
  o->fullScreenKeySwitch = w.On(15);
  for (uint32_t i = 0; i < 5; ++i) SetBit(&unused, 1u << (10 + i), w.On(16 + i));
  o->priority = w.Int(21);
  o->freezeOnLostFocus = w.On(22);
  SetBit(&unused, optn_unused::kBits24And25, false);
  SetBit(&unused, optn_unused::kBit16, w.On(23));
  o->imageOffset = w[26];
  SetBit(&unused, optn_unused::kBit17, w.On(27));
  o->secondValueWord = w.On(28) ? 1 : 0;
  SetBit(&unused, optn_unused::kBit18, w.On(29));
  SetBit(&unused, optn_unused::kBit20, w.On(31));
  *errorsAbort = w.On(32);
  *unsetAreErrors = w.On(33);
  if (headerVersion > 4) SetBit(&unused, optn_unused::kBit23, w.On(34));

  if (!ReadConstants(file, w, kCountWord + 1, w[kCountWord], constants)) return ReadResult::Malformed;
  return ReadResult::Read;
}

// Everything is read into a copy first, so a rejected or malformed chunk changes nothing.
ReadResult Read(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength, int headerVersion) {
  if (!file.Contains(dataOffset, dataLength)) return ReadResult::Malformed;
  const Words w(file, dataOffset, dataLength);
  if (!w.Has(0)) return ReadResult::Malformed;

  SGameOptions staged = Core_State().options;
  staged.constantCount = 0;
  staged.constantNames = nullptr;
  staged.constantValues = nullptr;
  Constants constants;
  bool errorsAbort = Core_State().abortOnAllErrors;
  bool unsetAreErrors = Core_State().uninitialisedVarsAreErrors;
  const bool newLayout = static_cast<int32_t>(w[0]) < 0;
  const ReadResult result =
      newLayout ? ReadNewLayout(file, w, headerVersion, &staged, &constants, &errorsAbort, &unsetAreErrors)
                : ReadOldLayout(file, w, headerVersion, &staged, &constants, &errorsAbort, &unsetAreErrors);
  if (result != ReadResult::Read) {
    constants.Free();
    return result;
  }

  LoadOptions_Free();
  staged.constantCount = constants.count;
  staged.constantNames = constants.names;
  staged.constantValues = constants.values;
  staged.versionMajor = constants.haveMajor ? constants.versionMajor : 0;
  staged.versionMinor = constants.haveMinor ? constants.versionMinor : 0;
  Core_State().options = staged;
  Core_State().abortOnAllErrors = errorsAbort;
  Core_State().uninitialisedVarsAreErrors = unsetAreErrors;
  Code_Constant_SetGameConstants(Core_State().options.constantNames, Core_State().options.constantValues,
                                 Core_State().options.constantCount);
  return ReadResult::Read;
}

}  // namespace

void LoadOptions_Free() {
  Code_Constant_SetGameConstants(nullptr, nullptr, 0);
  Constants constants;
  constants.count = Core_State().options.constantCount;
  constants.names = Core_State().options.constantNames;
  constants.values = Core_State().options.constantValues;
  constants.Free();
  Core_State().options.constantCount = 0;
  Core_State().options.constantNames = nullptr;
  Core_State().options.constantValues = nullptr;
  Core_State().options.versionMajor = 0;
  Core_State().options.versionMinor = 0;
}

void Options_SetDefaults() {
  LoadOptions_Free();
  Core_State().options = SGameOptions();
  Core_State().abortOnAllErrors = false;
  Core_State().uninitialisedVarsAreErrors = false;
}

bool Options_Read(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength, int headerVersion) {
  return Read(file, dataOffset, dataLength, headerVersion) == ReadResult::Read;
}

bool LoadOptions_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  switch (Read(file, dataOffset, dataLength, GameData_Header().version)) {
    case ReadResult::Read: return true;
    case ReadResult::Rejected:
      DebugConsole.Output("OPTN: unknown layout version, the default options stay\n");
      return true;
    case ReadResult::Malformed: break;
  }
  DebugConsole.Output("OPTN: the options chunk is malformed\n");
  return false;
}
