// The libraries only some programs use are not among those the loader maps before main; a codec's
// library is mapped by the first use of that codec.
#include <gtest/gtest.h>

#include "runner/Audio/Audio_Codecs.h"
#include "runner/Image/Image_Codecs.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(RunnerLibraries, OpenedOnFirstUseNotAtStart) {
  // The store's payload reader and the external-call library are bound inside their areas; the store
  // and extension tests drive their first use.
  for (const char* library : {"libjson-c.so", "libffi.so"}) {
    EXPECT_FALSE(test::LibraryNeededAtStart(library)) << library;
  }
  struct Codec {
    const char* library;
    bool (*open)();
  };
  const Codec codecs[] = {
      {"libpng16.so", [] { return Image_PngApi() != nullptr; }},
      {"libjpeg.so", [] { return Image_JpegApi() != nullptr; }},
      {"libgif.so", [] { return Image_GifApi() != nullptr; }},
      {"libmpg123.so", [] { return Audio_Mpg123Api() != nullptr; }},
  };
  for (const Codec& c : codecs) {
    EXPECT_FALSE(test::LibraryNeededAtStart(c.library)) << c.library;
    ASSERT_TRUE(c.open()) << c.library;
    EXPECT_TRUE(test::LibraryMapped(c.library)) << c.library;
  }
}

}  // namespace
