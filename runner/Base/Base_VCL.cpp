#include "runner/Base/Base_VCL.h"

#include <cstring>

#include "runner/Memory/Memory_Manager.h"

VCLString::~VCLString() { MEM_FREE(m_text); }

VCLString& VCLString::operator=(VCLString&& other) noexcept {
  if (this != &other) {
    MEM_FREE(m_text);
    m_text = other.m_text;
    other.m_text = nullptr;
  }
  return *this;
}

void VCLString::Assign(const char* text) {
  if (text == nullptr) {
    Clear();
    return;
  }
  const size_t length = std::strlen(text);
  // A text inside the block is shorter than the block, so the block is not moved while it is read.
  m_text = static_cast<char*>(MEM_REALLOC(m_text, length + 1));
  std::memmove(m_text, text, length + 1);
}

void VCLString::Adopt(char* block) {
  if (block == m_text) return;
  MEM_FREE(m_text);
  m_text = block;
}

char* VCLString::Release() {
  char* text = m_text;
  m_text = nullptr;
  return text;
}

void VCLString::Clear() {
  MEM_FREE(m_text);
  m_text = nullptr;
}

void VCL_Trim(VCLString& holder, const char* text) {
  holder.Assign(text);
  char* s = holder.data();
  if (s == nullptr) return;
  // Unsigned, so the bytes of a UTF-8 character at either end are never taken for control bytes.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  size_t length = std::strlen(s);
  size_t start = 0;
  while (start < length && blank(s[start])) ++start;
  while (length > start && blank(s[length - 1])) --length;
  std::memmove(s, s + start, length - start);
  s[length - start] = '\0';
}
