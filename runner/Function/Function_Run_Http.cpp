// The HTTP built-ins, in their places in the file group.
#include <iterator>

#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_File.h"
#include "runner/Run/Run_Http.h"

namespace {

BUILTIN(F_HttpPostString) {
  BuiltinArgs a(argc, args);
  const BuiltinText url(a[0]);
  const BuiltinText body(a[1]);
  CodeValue_SetReal(result, RunHttp_PostString(url.get(), body.get()));
}

BUILTIN(F_HttpGet) {
  BuiltinArgs a(argc, args);
  const BuiltinText url(a[0]);
  CodeValue_SetReal(result, RunHttp_Get(url.get()));
}

BUILTIN(F_HttpGetFile) {
  BuiltinArgs a(argc, args);
  const BuiltinText url(a[0]);
  const BuiltinText file(a[1]);
  CodeValue_SetReal(result, RunHttp_GetFile(url.get(), file.get()));
}

BUILTIN(F_HttpRequest) {
  BuiltinArgs a(argc, args);
  const BuiltinText url(a[0]);
  const BuiltinText method(a[1]);
  CodeValue_SetReal(result, RunHttp_Request(url.get(), method.get(), a.Number(2).Round(), a[3]));
}

constexpr SBuiltinEntry kHttpBuiltins[] = {
    {"http_post_string", F_HttpPostString, 2},
    {"http_get", F_HttpGet, 1},
    {"http_get_file", F_HttpGetFile, 2},
    {"http_request", F_HttpRequest, 4},
};
static_assert(std::size(kHttpBuiltins) == 4);

}  // namespace

void Function_RegisterHttp() { Function_AddTable(kHttpBuiltins); }
