#include "runner/Bytes/Bytes_Digest.h"

#include <openssl/evp.h>

#include <cstdio>
#include <iterator>

#include "platform/SharedLibrary.h"

namespace {

// OpenSSL's digests, bound on the first digest taken: mapping libcrypto at the start was a tenth of an
// empty program's page faults. Without the library every digest is corrupted, as when OpenSSL cannot
// make a context.
struct SDigestApi {
  decltype(&::EVP_DigestFinal_ex) EVP_DigestFinal_ex;
  decltype(&::EVP_DigestInit_ex) EVP_DigestInit_ex;
  decltype(&::EVP_DigestUpdate) EVP_DigestUpdate;
  decltype(&::EVP_MD_CTX_free) EVP_MD_CTX_free;
  decltype(&::EVP_MD_CTX_new) EVP_MD_CTX_new;
  decltype(&::EVP_md5) EVP_md5;
  decltype(&::EVP_sha1) EVP_sha1;
};
SDigestApi g_digestApi{};

#define DIGEST_SYMBOL(member) SHARED_LIBRARY_SYMBOL(g_digestApi, "", member)
const platform::LibrarySymbol kDigestSymbols[] = {
    DIGEST_SYMBOL(EVP_DigestFinal_ex), DIGEST_SYMBOL(EVP_DigestInit_ex), DIGEST_SYMBOL(EVP_DigestUpdate),
    DIGEST_SYMBOL(EVP_MD_CTX_free),    DIGEST_SYMBOL(EVP_MD_CTX_new),    DIGEST_SYMBOL(EVP_md5),
    DIGEST_SYMBOL(EVP_sha1),
};
#undef DIGEST_SYMBOL
static_assert(OPENSSL_VERSION_MAJOR == 3, "the library's file name follows its major version");
constinit platform::SharedLibrary g_digestLibrary("libcrypto.so.3", kDigestSymbols, std::size(kDigestSymbols));

// The bound calls; null when the library is missing.
const SDigestApi* Digest() { return g_digestLibrary.Ready() ? &g_digestApi : nullptr; }

void FreeDigest(evp_md_ctx_st* ctx) {
  // A context exists only once the library was bound.
  if (ctx != nullptr) g_digestApi.EVP_MD_CTX_free(ctx);
}

// Starts (or restarts) a digest of the kind `kind` picks from the library; null when OpenSSL cannot make
// a context (or is missing).
evp_md_ctx_st* Begin(evp_md_ctx_st* ctx, const EVP_MD* (*SDigestApi::*kind)()) {
  const SDigestApi* api = Digest();
  if (api == nullptr) return nullptr;
  if (ctx == nullptr) ctx = api->EVP_MD_CTX_new();
  if (ctx != nullptr && api->EVP_DigestInit_ex(ctx, (api->*kind)(), nullptr) != 1) {
    api->EVP_MD_CTX_free(ctx);
    ctx = nullptr;
  }
  return ctx;
}

void ToHex(const uint8_t* bytes, int n, char* out) {
  static const char kDigits[] = "0123456789abcdef";
  for (int i = 0; i < n; ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  out[2 * n] = '\0';
}

}  // namespace

SHA1Context::SHA1Context() { SHA1_Reset(this); }
SHA1Context::~SHA1Context() { FreeDigest(m_ctx); }

void SHA1_Reset(SHA1Context* c) {
  c->m_ctx = Begin(c->m_ctx, &SDigestApi::EVP_sha1);
  c->Computed = false;
  c->Corrupted = c->m_ctx == nullptr;
  for (uint32_t& w : c->Message_Digest) w = 0;
}

void SHA1_Input(SHA1Context* c, const void* bytes, int64_t length) {
  if (length <= 0 || bytes == nullptr) return;
  if (c->Computed) c->Corrupted = true;
  if (c->Corrupted) return;
  if (g_digestApi.EVP_DigestUpdate(c->m_ctx, bytes, static_cast<size_t>(length)) != 1) c->Corrupted = true;
}

bool SHA1_Result(SHA1Context* c) {
  if (c->Corrupted) return false;
  if (c->Computed) return true;
  uint8_t d[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  if (g_digestApi.EVP_DigestFinal_ex(c->m_ctx, d, &n) != 1 || n != 20) {
    c->Corrupted = true;
    return false;
  }
  for (int i = 0; i < 5; ++i)
    c->Message_Digest[i] =
        static_cast<uint32_t>(d[4 * i]) << 24 | d[4 * i + 1] << 16 | d[4 * i + 2] << 8 | d[4 * i + 3];
  c->Computed = true;
  return true;
}

MD5Context::MD5Context() { MD5_Init(this); }
MD5Context::~MD5Context() { FreeDigest(m_ctx); }

void MD5_Init(MD5Context* c) {
  c->m_ctx = Begin(c->m_ctx, &SDigestApi::EVP_md5);
  c->m_final = false;
  for (uint8_t& b : c->digest) b = 0;
}

void MD5_Update(MD5Context* c, const void* bytes, int64_t length) {
  if (length <= 0 || bytes == nullptr || c->m_ctx == nullptr || c->m_final) return;
  g_digestApi.EVP_DigestUpdate(c->m_ctx, bytes, static_cast<size_t>(length));
}

void MD5_Final(MD5Context* c) {
  if (c->m_ctx == nullptr || c->m_final) return;
  uint8_t d[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  if (g_digestApi.EVP_DigestFinal_ex(c->m_ctx, d, &n) == 1 && n == 16)
    for (int i = 0; i < 16; ++i) c->digest[i] = d[i];
  c->m_final = true;
}

void Bytes_MD5Hex(const MD5Context& c, char out[33]) { ToHex(c.digest, 16, out); }

void Bytes_SHA1Hex(const SHA1Context& c, char out[41]) {
  for (int i = 0; i < 5; ++i) std::snprintf(out + 8 * i, 9, "%08x", c.Message_Digest[i]);
}

void Bytes_MD5Text(const void* bytes, int64_t length, char out[33]) {
  MD5Context c;
  MD5_Update(&c, bytes, length);
  MD5_Final(&c);
  Bytes_MD5Hex(c, out);
}

void Bytes_SHA1Text(const void* bytes, int64_t length, char out[41]) {
  SHA1Context c;
  SHA1_Input(&c, bytes, length);
  SHA1_Result(&c);
  Bytes_SHA1Hex(c, out);
}
