#include "platform/http/CurlLibrary.h"

#include <iterator>

#include "platform/SharedLibrary.h"

namespace platform::http {
namespace {

CurlApi g_curl{};

#define CURL_SYMBOL(member) SHARED_LIBRARY_SYMBOL(g_curl, "curl_", member)
const LibrarySymbol kCurlSymbols[] = {
    CURL_SYMBOL(global_init),  CURL_SYMBOL(easy_init),    CURL_SYMBOL(easy_setopt),
    CURL_SYMBOL(easy_perform), CURL_SYMBOL(easy_getinfo), CURL_SYMBOL(easy_strerror),
    CURL_SYMBOL(easy_cleanup), CURL_SYMBOL(slist_append), CURL_SYMBOL(slist_free_all),
};
#undef CURL_SYMBOL

constinit SharedLibrary g_library("libcurl.so.4", kCurlSymbols, std::size(kCurlSymbols));

}  // namespace

const CurlApi* Curl_Api(std::string* error) { return g_library.Ready(error) ? &g_curl : nullptr; }

}  // namespace platform::http
