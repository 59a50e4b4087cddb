// The hash the name indexes of the built-ins share.
#pragma once

#include <cstddef>
#include <cstdint>

// FNV-1a over a name's bytes: the names are short, and this reads each byte once, with no length
// taken first. Constant tables have it worked out by the compiler.
constexpr uint32_t Base_NameHash(const char* name) {
  uint32_t hash = 2166136261u;
  for (; *name != '\0'; ++name) hash = (hash ^ static_cast<uint8_t>(*name)) * 16777619u;
  return hash;
}

// The slots of an open-addressed index of `count` names: a power of two that keeps it at most half full,
// never below 1024 so the built-ins' first growth is their last.
constexpr size_t Base_NameIndexSize(size_t count) {
  size_t size = 1024;
  while (size < count * 2) size *= 2;
  return size;
}
