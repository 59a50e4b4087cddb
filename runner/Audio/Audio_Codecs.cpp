#include "runner/Audio/Audio_Codecs.h"

#include <iterator>

#include "platform/SharedLibrary.h"

namespace {

SMpg123Api g_mpg123Api{};
#define MPG123_SYMBOL(member) SHARED_LIBRARY_SYMBOL(g_mpg123Api, "", member)
const platform::LibrarySymbol kMpg123Symbols[] = {
    MPG123_SYMBOL(mpg123_close),       MPG123_SYMBOL(mpg123_delete),    MPG123_SYMBOL(mpg123_format),
    MPG123_SYMBOL(mpg123_format_none), MPG123_SYMBOL(mpg123_getformat), MPG123_SYMBOL(mpg123_new),
    MPG123_SYMBOL(mpg123_open_handle), MPG123_SYMBOL(mpg123_param2),    MPG123_SYMBOL(mpg123_plain_strerror),
    MPG123_SYMBOL(mpg123_rates),       MPG123_SYMBOL(mpg123_read),      MPG123_SYMBOL(mpg123_replace_reader_handle),
    MPG123_SYMBOL(mpg123_seek),        MPG123_SYMBOL(mpg123_strerror),
};
#undef MPG123_SYMBOL
constinit platform::SharedLibrary g_mpg123Library("libmpg123.so.0", kMpg123Symbols, std::size(kMpg123Symbols));

}  // namespace

const SMpg123Api* Audio_Mpg123Api(std::string* error) { return g_mpg123Library.Ready(error) ? &g_mpg123Api : nullptr; }
