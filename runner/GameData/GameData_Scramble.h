// The scramble of the skeleton texts inside skeleton sprite records, shared by our writer and the
// runner so both agree on it. It only keeps the texts from reading as plain text in the file: anyone
// with this header undoes it, so it protects nothing and must not be used for anything secret.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The running key starts at the seed for each text; after each byte it becomes key x (key + step)
// mod 256. An odd seed and an even step keep the key odd, so it never settles at 0.
constexpr uint8_t kSkeletonScrambleSeed = 0xA7;
constexpr uint8_t kSkeletonScrambleStep = 0x5C;

inline uint8_t GameData_NextScrambleKey(uint8_t key) {
  return static_cast<uint8_t>(key * static_cast<uint8_t>(key + kSkeletonScrambleStep));
}

// Adds the running key to each byte (the writer's side).
inline void GameData_Scramble(uint8_t* bytes, size_t length) {
  uint8_t key = kSkeletonScrambleSeed;
  for (size_t i = 0; i < length; ++i) {
    bytes[i] = static_cast<uint8_t>(bytes[i] + key);
    key = GameData_NextScrambleKey(key);
  }
}

// The plain text of scrambled bytes, as a copy: the game data stays as it was, so a second start in
// the same process reads it the same.
inline std::string GameData_Unscramble(const uint8_t* bytes, size_t length) {
  std::string out(length, '\0');
  uint8_t key = kSkeletonScrambleSeed;
  for (size_t i = 0; i < length; ++i) {
    out[i] = static_cast<char>(static_cast<uint8_t>(bytes[i] - key));
    key = GameData_NextScrambleKey(key);
  }
  return out;
}
