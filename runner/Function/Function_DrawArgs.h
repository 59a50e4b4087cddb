// Argument conversions shared by the drawing built-ins. Arguments are read as reals without looking
// at their kind unless a built-in checks it.
#pragma once

#include <cmath>
#include <cstdint>

#include "runner/Base/Numeric.h"
#include "runner/Code/Value.h"

namespace drawargs {

inline double D(const SValue* args, int i) { return args[i].val; }
inline float F(const SValue* args, int i) { return static_cast<float>(args[i].val); }
inline int32_t Trunc(const SValue* args, int i) { return Numeric_TruncToInt32(args[i].val); }
inline int32_t Round(const SValue* args, int i) { return Numeric_RoundToInt32(args[i].val); }
inline int32_t RoundSingle(const SValue* args, int i) { return Numeric_RoundToInt32(F(args, i)); }
inline int32_t Floor(const SValue* args, int i) { return Numeric_TruncToInt32(std::floor(args[i].val)); }
inline int32_t FloorSingle(const SValue* args, int i) { return Numeric_TruncToInt32(std::floor(F(args, i))); }
inline bool Flag(const SValue* args, int i) { return F(args, i) >= 0.5f; }
inline bool FlagAbove(const SValue* args, int i) { return args[i].val > 0.5; }
// Colours keep their low 32 bits whatever the conversion gives.
inline uint32_t ColourTrunc(const SValue* args, int i) {
  return static_cast<uint32_t>(Numeric_TruncToInt64(args[i].val));
}
inline uint32_t ColourRound(const SValue* args, int i) {
  return static_cast<uint32_t>(Numeric_RoundToInt64(args[i].val));
}
inline uint32_t ColourRoundSingle(const SValue* args, int i) {
  return static_cast<uint32_t>(Numeric_RoundToInt64(F(args, i)));
}

}  // namespace drawargs
