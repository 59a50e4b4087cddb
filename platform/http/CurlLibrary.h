// libcurl, opened when the first HTTP transfer starts. Only the calls the transfers make are bound;
// the types and constants come from curl's own header.
#pragma once

#include <curl/curl.h>

#include <string>

namespace platform::http {

// Each member is the library's function of its name after "curl_" (curl's header makes some of the
// full names macros).
struct CurlApi {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
};

// The bound calls, or null with `error` set when libcurl is missing from this machine.
const CurlApi* Curl_Api(std::string* error = nullptr);

}  // namespace platform::http
