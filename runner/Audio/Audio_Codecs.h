// The MP3 decoder library, opened by the first MP3 piece: a program that plays none never maps
// libmpg123. Only the calls the decoder makes are bound; the types and constants come from its header.
// Tremor stays linked at the start: opened later, its calls between its own functions would bind to a
// reference libvorbis already in the process (libsndfile brings one), whose structures differ.
#pragma once

#include <mpg123.h>

#include <string>

// The header maps mpg123_param to mpg123_param2; the bound name is the one the library exports.
struct SMpg123Api {
  decltype(&::mpg123_close) mpg123_close;
  decltype(&::mpg123_delete) mpg123_delete;
  decltype(&::mpg123_format) mpg123_format;
  decltype(&::mpg123_format_none) mpg123_format_none;
  decltype(&::mpg123_getformat) mpg123_getformat;
  decltype(&::mpg123_new) mpg123_new;
  decltype(&::mpg123_open_handle) mpg123_open_handle;
  decltype(&::mpg123_param2) mpg123_param2;
  decltype(&::mpg123_plain_strerror) mpg123_plain_strerror;
  decltype(&::mpg123_rates) mpg123_rates;
  decltype(&::mpg123_read) mpg123_read;
  decltype(&::mpg123_replace_reader_handle) mpg123_replace_reader_handle;
  decltype(&::mpg123_seek) mpg123_seek;
  decltype(&::mpg123_strerror) mpg123_strerror;
};

// The bound calls, or null with `error` naming what is missing when the library is not on this
// machine; the first call from any thread opens it, later calls see that first outcome.
const SMpg123Api* Audio_Mpg123Api(std::string* error = nullptr);
