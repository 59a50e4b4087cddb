// The sound decoder libraries, each opened by the first sound of its kind: a program that plays no Ogg
// Vorbis or MP3 never maps Tremor, libogg or libmpg123. Only the calls the decoders make are bound; the
// types and constants come from each library's own header.
#pragma once

#include <mpg123.h>
#include <tremor/ivorbisfile.h>

#include <string>

struct SVorbisApi {
  decltype(&::ov_clear) ov_clear;
  decltype(&::ov_info) ov_info;
  decltype(&::ov_open_callbacks) ov_open_callbacks;
  decltype(&::ov_pcm_seek) ov_pcm_seek;
  decltype(&::ov_pcm_tell) ov_pcm_tell;
  decltype(&::ov_pcm_total) ov_pcm_total;
  decltype(&::ov_raw_seek) ov_raw_seek;
  decltype(&::ov_read) ov_read;
  decltype(&::ov_time_seek) ov_time_seek;
};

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

// Each library's bound calls, or null with `error` naming what is missing when the library is not on
// this machine; the first call from any thread opens it, later calls see that first outcome.
const SVorbisApi* Audio_VorbisApi(std::string* error = nullptr);
const SMpg123Api* Audio_Mpg123Api(std::string* error = nullptr);
