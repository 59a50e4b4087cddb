// The HTTP built-ins hold their places in the file group; until requests are served they start none
// and answer -1, as for an address they refuse.
#include <iterator>

#include "runner/Code/Value.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_File.h"

namespace {

BUILTIN(F_HttpNotServed) { Value_SetReal(result, -1.0); }

constexpr SBuiltinEntry kHttpBuiltins[] = {
    {"http_post_string", F_HttpNotServed, 2},
    {"http_get", F_HttpNotServed, 1},
    {"http_get_file", F_HttpNotServed, 2},
    {"http_request", F_HttpNotServed, 4},
};
static_assert(std::size(kHttpBuiltins) == 4);

}  // namespace

void Function_RegisterHttp() { Function_AddTable(kHttpBuiltins); }
