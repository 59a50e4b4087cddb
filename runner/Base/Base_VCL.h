// The runner's owned text: one memory-manager UTF-8 block or null, freed with the holder.
#pragma once

class VCLString {
 public:
  VCLString() = default;
  ~VCLString();
  VCLString(const VCLString&) = delete;
  VCLString& operator=(const VCLString&) = delete;
  VCLString(VCLString&& other) noexcept : m_text(other.m_text) { other.m_text = nullptr; }
  VCLString& operator=(VCLString&& other) noexcept;

  // The text, or null.
  const char* c_str() const { return m_text; }
  char* data() { return m_text; }
  bool IsNull() const { return m_text == nullptr; }

  // Replaces the text by a copy (null frees it); the block is reused when large enough.
  void Assign(const char* text);
  // Takes ownership of a memory-manager block.
  void Adopt(char* block);
  // Gives the block to the caller, who then frees it.
  char* Release();
  void Clear();

 private:
  char* m_text = nullptr;
};

// The holder receives a copy of the text without leading and trailing blanks and control bytes
// (bytes 0x01-0x20). Bytes of UTF-8 characters (0x80 and above) are kept. A null text leaves the
// holder null; an empty or all-blank text leaves it empty. The text may be the holder's own.
void VCL_Trim(VCLString& holder, const char* text);
