// Libraries opened on first use: binding against real system libraries, the two ways a binding fails,
// and the services that must not be mapped before their first use.
#include <gtest/gtest.h>

#include <string>

#include "platform/SharedLibrary.h"
#include "platform/audio/openal/OpenALLibrary.h"
#include "platform/http/CurlLibrary.h"
#include "tests/support/TestSupport.h"

namespace {

struct ZlibCalls {
  const char* (*zlibVersion)();
  unsigned long (*crc32)(unsigned long, const unsigned char*, unsigned);
  void* absent;
};

TEST(SharedLibrary, BindsFailsAndNamesWhatIsMissing) {
  ZlibCalls z{};
  const platform::LibrarySymbol both[] = {SHARED_LIBRARY_SYMBOL(z, "", zlibVersion),
                                          SHARED_LIBRARY_SYMBOL(z, "", crc32)};
  std::string error;
  ASSERT_TRUE(platform::SharedLibrary_Bind("libz.so.1", both, 2, &error)) << error;
  EXPECT_EQ(std::string(z.zlibVersion()).substr(0, 2), "1.");
  // The published check value of CRC-32 over "123456789".
  EXPECT_EQ(z.crc32(0, reinterpret_cast<const unsigned char*>("123456789"), 9), 0xCBF43926ul);

  struct Case {
    const char* file;
    const char* symbol;
    const char* error;
  };
  const Case cases[] = {
      {"libcorvalen-absent.so.0", "zlibVersion", "libcorvalen-absent.so.0 is not available on this machine"},
      {"libz.so.1", "corvalen_absent_call", "libz.so.1 lacks corvalen_absent_call"},
  };
  for (const Case& c : cases) {
    z = {};
    const platform::LibrarySymbol symbols[] = {SHARED_LIBRARY_SYMBOL(z, "", zlibVersion), {c.symbol, &z.absent}};
    error.clear();
    EXPECT_FALSE(platform::SharedLibrary_Bind(c.file, symbols, 2, &error)) << c.file;
    EXPECT_EQ(error, c.error);
    // Nothing half-bound is left to call.
    EXPECT_EQ(z.zlibVersion, nullptr) << c.file;
  }
}

// A program that never makes a transfer or opens an audio device never maps those
// libraries; the first use does.
TEST(SharedLibrary, ServicesMapTheirLibraryOnFirstUse) {
  struct Service {
    const char* library;
    bool (*use)();
  };
  const Service services[] = {
      {"libcurl.so", [] { return platform::http::Curl_Api() != nullptr; }},
      {"libopenal.so", [] { return platform::audio::OpenAL_Api() != nullptr; }},
  };
  for (const Service& s : services) {
    EXPECT_FALSE(test::LibraryMapped(s.library)) << s.library;
    ASSERT_TRUE(s.use()) << s.library;
    EXPECT_TRUE(test::LibraryMapped(s.library)) << s.library;
  }
}

}  // namespace
