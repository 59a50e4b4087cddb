// MD5 and SHA-1 behind the incremental interfaces the runner's callers use (OpenSSL computes them),
// and their lower-case hexadecimal text forms.
#pragma once

#include <cstddef>
#include <cstdint>

struct evp_md_ctx_st;

class SHA1Context {
 public:
  SHA1Context();
  ~SHA1Context();
  SHA1Context(const SHA1Context&) = delete;
  SHA1Context& operator=(const SHA1Context&) = delete;

  // The five words of the digest, valid after a successful SHA1_Result.
  uint32_t Message_Digest[5] = {};
  bool Computed = false;
  bool Corrupted = false;

 private:
  friend void SHA1_Reset(SHA1Context*);
  friend void SHA1_Input(SHA1Context*, const void*, int64_t);
  friend bool SHA1_Result(SHA1Context*);
  evp_md_ctx_st* m_ctx = nullptr;
};

// Starts a new message.
void SHA1_Reset(SHA1Context* context);
// Adds bytes; a length of 0 or less adds nothing. Bytes given after the result was taken mark the
// context corrupted and are ignored.
void SHA1_Input(SHA1Context* context, const void* bytes, int64_t length);
// Finishes the message (once; a second call gives the same words). False when the context is corrupted.
bool SHA1_Result(SHA1Context* context);

class MD5Context {
 public:
  MD5Context();
  ~MD5Context();
  MD5Context(const MD5Context&) = delete;
  MD5Context& operator=(const MD5Context&) = delete;

  // Valid after MD5_Final.
  uint8_t digest[16] = {};

 private:
  friend void MD5_Init(MD5Context*);
  friend void MD5_Update(MD5Context*, const void*, int64_t);
  friend void MD5_Final(MD5Context*);
  evp_md_ctx_st* m_ctx = nullptr;
  bool m_final = false;
};

void MD5_Init(MD5Context* context);
// A length of 0 or less adds nothing; nothing is added after MD5_Final.
void MD5_Update(MD5Context* context, const void* bytes, int64_t length);
void MD5_Final(MD5Context* context);

// The 16 digest bytes as 32 lower-case hexadecimal digits and a NUL.
void Bytes_MD5Hex(const MD5Context& context, char out[33]);
// The five words, most significant digit first, as 40 lower-case hexadecimal digits and a NUL.
void Bytes_SHA1Hex(const SHA1Context& context, char out[41]);

// One-shot forms of the text digests.
void Bytes_MD5Text(const void* bytes, int64_t length, char out[33]);
void Bytes_SHA1Text(const void* bytes, int64_t length, char out[41]);
