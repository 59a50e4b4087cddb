// The runner's CRC-32: the reflected 0xEDB88320 polynomial started at 0xFFFFFFFF, returned without the
// final inversion, so each result is the complement of the usual check value ("123456789" gives
// 0x340BC6D9). Map keys are hashed with it, so the values must never change.
#pragma once

#include <cstddef>
#include <cstdint>

// The CRC of `length` bytes; a length of 0 or less gives 0xFFFFFFFF.
uint32_t CRC32_Buffer(const void* bytes, int64_t length);
