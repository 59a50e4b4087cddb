// The path table and the path itself: control points (x, y, speed) drawn as straight lines or a smooth
// curve, open or closed, with the polyline actually travelled kept computed beside them so that
// positions along the path are looked up by a fraction of its length.
#pragma once

#include <cstdint>
#include <vector>

#include "runner/GameData/GameData_Format.h"

struct SPathPoint {
  float x = 0.0f;
  float y = 0.0f;
  float speed = 100.0f;  // a percentage of the follower's speed
};

struct SPathComputedPoint {
  float x = 0.0f;
  float y = 0.0f;
  float speed = 100.0f;
  float length = 0.0f;  // along the polyline from the first computed point
};

inline constexpr int32_t PATH_KIND_STRAIGHT = 0;
inline constexpr int32_t PATH_KIND_SMOOTH = 1;
inline constexpr int32_t PATH_MAX_PRECISION = 8;

class CPath {
 public:
  CPath() = default;
  virtual ~CPath() = default;
  CPath(const CPath&) = delete;
  CPath& operator=(const CPath&) = delete;

  // Reads the name, kind, closedness, precision and points of a PATH record; false when any of it
  // lies outside the file (the path then stays as it was).
  bool LoadFromChunk(const gamedata::View& file, uint32_t recordOffset, int32_t index);

  // Takes the other's kind, closedness, precision and points.
  void Assign(const CPath* other);
  // Drops every point; kind, closedness and precision stay.
  void Clear();
  // Returns the new point's index.
  int32_t AddPoint(float x, float y, float speed);
  // Nothing for an index outside 0..count.
  void InsertPoint(int32_t index, float x, float y, float speed);
  void ChangePoint(int32_t index, float x, float y, float speed);
  void DeletePoint(int32_t index);
  // The point (0, 0) with speed 1 for an index outside the points.
  SPathPoint GetPoint(int32_t index) const;

  int32_t GetNumber() const { return static_cast<int32_t>(m_points.size()); }
  int32_t GetKind() const { return m_kind; }
  bool GetClosed() const { return m_closed; }
  int32_t GetPrecision() const { return m_precision; }
  float GetLength() const { return m_length; }
  // 1 stays smooth; anything else, negatives included, is straight.
  void SetKind(int32_t kind);
  void SetClosed(bool closed);
  // Clamped to 0..8.
  void SetPrecision(int32_t precision);

  // The point at a fraction of the length (clamped to the ends); (0, 0) with speed 100 when empty.
  void GetPosition(float fraction, float* x, float* y, float* speed) const;
  float GetX(float fraction) const;
  float GetY(float fraction) const;
  float GetSpeed(float fraction) const;

  void Append(const CPath* other);
  void Reverse();
  void Shift(float dx, float dy);
  // The middle of the points' bounding box; (0, 0) for an empty path.
  void GetCentre(float* cx, float* cy) const;
  // Transforms about the centre.
  void Mirror();
  void Flip();
  void Rotate(float angle);
  void Rescale(float xscale, float yscale);

  int32_t ComputedCount() const { return static_cast<int32_t>(m_computed.size()); }
  const SPathComputedPoint& Computed(int32_t i) const { return m_computed[static_cast<size_t>(i)]; }

  const char* name = nullptr;  // in the game data file
  uint32_t record = 0;         // offset of the PATH record in the game data file

 private:
  void Rebuild();
  void ComputeStraight();
  // The smooth polyline from curve piece `first` on (piece i rounds control point i), the pieces before
  // it kept as they are; the index of the first computed point made anew.
  size_t ComputeSmoothFrom(int32_t first);
  void SubdivideCurve(int32_t depth, const SPathPoint& a, const SPathPoint& c, const SPathPoint& b);
  void AddComputed(const SPathPoint& p);
  // The lengths of the computed points from `from` on.
  void ComputeLengthFrom(size_t from);
  template <typename F>
  void TransformAboutCentre(F&& f);

  std::vector<SPathPoint> m_points;
  std::vector<SPathComputedPoint> m_computed;
  // Of a smooth path: where each curve piece's points start in m_computed, so that a point added at the
  // end rebuilds only the pieces it changes.
  std::vector<size_t> m_pieceStarts;
  int32_t m_kind = PATH_KIND_STRAIGHT;
  bool m_closed = true;
  int32_t m_precision = 4;
  float m_length = 0.0f;
};

// The PATH chunk walk. False (with the table left empty) when the chunk is malformed.
bool Path_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
// Empties the table (before a game data file is read, and at shut-down).
void Path_FreeAll();

bool Path_Exists(int32_t index);
// Null for an empty slot or an index outside the table.
CPath* Path_Get(int32_t index);
// "<undefined>" for an empty slot or an index outside the table.
const char* Path_GetName(int32_t index);
// The first path named exactly `name`, or -1.
int32_t Path_Find(const char* name);
// An empty path "__newpath<index>" appended to the table; its index.
int32_t Path_Add();
// Frees the path and empties its slot; false when there is none.
bool Path_Delete(int32_t index);
// A copy of the path appended as "__newpath<index>"; its index, or -1 when the path does not exist.
int32_t Path_Duplicate(int32_t index);
// Copies `from` into `to` (an emptied slot takes a new path); false when `from` is missing or `to` is
// no slot of the table, and when they are one path (reported: a
// path cannot take its own points while it clears them).
bool Path_Assign(int32_t to, int32_t from);
