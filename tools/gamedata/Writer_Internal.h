// The writer's build pass: chunk bodies with deferred references, laid out and patched at the end.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/gamedata/Writer.h"

namespace gamedata {

// A chunk body under construction. References to strings and to places in other chunks are written as
// placeholders and patched once every chunk's position in the file is known.
struct ChunkBody {
  struct Fixup {
    uint32_t at;      // position in this body
    bool toString;    // a string id, else (chunk, offset inside that chunk)
    uint32_t chunk;   // index into the build's chunk list
    uint32_t target;  // string id or offset
  };

  uint32_t tag = 0;
  std::vector<uint8_t> data;
  std::vector<Fixup> fixups;

  uint32_t Pos() const { return static_cast<uint32_t>(data.size()); }
  void U32(uint32_t v);
  void S32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v);
  void S16(int16_t v);
  void U16(uint16_t v);
  void Bytes(const std::vector<uint8_t>& bytes) { data.insert(data.end(), bytes.begin(), bytes.end()); }
  void Align(uint32_t n);
  void PatchU32(uint32_t at, uint32_t v);
  // A reference word to be patched: a string, or a place in a chunk (possibly this one).
  void StringRef(uint32_t id) {
    fixups.push_back({Pos(), true, 0, id});
    U32(0);
  }
  void LocalRef(uint32_t chunk, uint32_t offset) {
    fixups.push_back({Pos(), false, chunk, offset});
    U32(0);
  }
  uint32_t Placeholder() {
    U32(0);
    return Pos() - 4;
  }
  void PointAt(uint32_t at, uint32_t chunk, uint32_t offset) { fixups.push_back({at, false, chunk, offset}); }
};

class WriterBuild {
 public:
  explicit WriterBuild(const Writer& w) : m_w(w) {}
  std::vector<uint8_t> Run();  // throws WriterError

 private:
  void Check() const;
  void CheckCodes() const;
  void CheckObjects() const;
  void CheckRooms() const;
  void CheckResources() const;
  std::vector<int32_t> RoomOrder() const;
  uint32_t LastInstanceId() const;
  uint32_t LastTileId() const;

  uint32_t Intern(const std::string& text);
  int32_t ChunkIndex(uint32_t tag) const;

  void BuildGEN8(ChunkBody& c);
  void BuildOPTN(ChunkBody& c);
  void BuildSCPT(ChunkBody& c);
  void BuildOBJT(ChunkBody& c);
  void BuildTMLN(ChunkBody& c);
  void BuildROOM(ChunkBody& c);
  void BuildSPRT(ChunkBody& c);
  void BuildBGND(ChunkBody& c);
  void BuildPATH(ChunkBody& c);
  void BuildFONT(ChunkBody& c);
  void BuildTPAG(ChunkBody& c);
  void BuildTXTR(ChunkBody& c, uint32_t dataBase);
  void BuildSTRG(ChunkBody& c);
  void BuildSOND(ChunkBody& c);
  void BuildAGRP(ChunkBody& c);
  void BuildEXTN(ChunkBody& c);
  void BuildAUDO(ChunkBody& c);
  void ActionList(ChunkBody& c, int32_t codeIndex);
  void TexturePageRef(ChunkBody& c, int32_t entry);

  const Writer& m_w;
  std::vector<ChunkBody> m_chunks;  // in file order
  std::map<std::string, uint32_t> m_stringIds;
  std::vector<const std::string*> m_strings;  // by id, in the order first used
  std::vector<uint32_t> m_stringOffsets;      // by id: offset of the text inside STRG
  std::vector<uint32_t> m_tpagOffsets;        // by entry index: offset inside TPAG (0 = empty slot)
};

}  // namespace gamedata
