#pragma once
// libcurl, loaded when the first transfer needs it rather than with the
// program: most runs never touch the network, and the library with its own
// dependencies is a large share of a short run's start. Every caller goes
// through this table; its entries have libcurl's own types.

#include <curl/curl.h>

#include <string>

namespace tamrix::platform::net {

struct CurlLibrary {
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_reset) easy_reset;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_free) free;
  decltype(&curl_url) url;
  decltype(&curl_url_cleanup) url_cleanup;
  decltype(&curl_url_set) url_set;
  decltype(&curl_url_get) url_get;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_cleanup) multi_cleanup;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_poll) multi_poll;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_version_info) version_info;
};

// The library's file, by its interface version.
inline constexpr const char* kCurlLibraryFile = "libcurl.so.4";

// The table, loaded and globally initialised at the first call. Where the
// library cannot be loaded every entry still answers, as a failure: no
// handle, no URL, an error code, and an error text that says why.
const CurlLibrary& curlLibrary();

// Empty once the library is loaded, else why it could not be.
std::string curlLoadFailure();

}  // namespace tamrix::platform::net
