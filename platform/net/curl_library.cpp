/*
 * Resolves libcurl's functions at run time into one table of function pointers that the rest of
 * the program calls through. The first call of curlLibrary() runs load(), which opens the library,
 * binds the entries and initialises libcurl; the result stays in a local static. When a step
 * fails, the table holds fallback functions that report failure with libcurl's own codes, so
 * callers need no null check on an entry. The reason is written once to the string behind
 * loadFailure(), from which the fallback error text and curlLoadFailure() read it.
 */
#include "platform/net/curl_library.h"

#include <cstdarg>

#include "platform/sys/shared_library.h"

namespace tamrix::platform::net {
namespace {

// A local static exists from its first use on, whatever order static objects are built in. It
// stays empty unless load() fails.
std::string& loadFailure() {
  static std::string text;
  return text;
}

// The entries of a library that could not be loaded.
CURL* noEasy() { return nullptr; }
void noEasyCleanup(CURL*) {}
CURLcode noSetopt(CURL*, CURLoption, ...) { return CURLE_FAILED_INIT; }
CURLcode noPerform(CURL*) { return CURLE_FAILED_INIT; }
CURLcode noGetinfo(CURL*, CURLINFO, ...) { return CURLE_FAILED_INIT; }
void noReset(CURL*) {}
// The code passed in is ignored, since the only cause is the failed load. The pointer stays valid
// because the string is static and is not changed after load().
const char* noStrerror(CURLcode) { return loadFailure().c_str(); }
void noFree(void*) {}
CURLU* noUrl() { return nullptr; }
void noUrlCleanup(CURLU*) {}
CURLUcode noUrlSet(CURLU*, CURLUPart, const char*, unsigned int) { return CURLUE_OUT_OF_MEMORY; }
// The handle is const in later versions of the library.
template <typename Url>
CURLUcode noUrlGet(Url*, CURLUPart, char** part, unsigned int) {
  // Cleared so that a caller who reads or frees the part without looking at the code finds null.
  if (part != nullptr) *part = nullptr;
  return CURLUE_OUT_OF_MEMORY;
}
CURLM* noMulti() { return nullptr; }
CURLMcode noMultiCleanup(CURLM*) { return CURLM_BAD_HANDLE; }
CURLMcode noMultiHandle(CURLM*, CURL*) { return CURLM_BAD_HANDLE; }
CURLMcode noMultiPerform(CURLM*, int* running) {
  // A count of 0 ends a caller's loop that runs while transfers are active.
  if (running != nullptr) *running = 0;
  return CURLM_BAD_HANDLE;
}
CURLMcode noMultiPoll(CURLM*, curl_waitfd*, unsigned int, int, int*) { return CURLM_BAD_HANDLE; }
CURLMsg* noInfoRead(CURLM*, int* queued) {
  if (queued != nullptr) *queued = 0;
  return nullptr;
}
curl_slist* noSlistAppend(curl_slist*, const char*) { return nullptr; }
void noSlistFree(curl_slist*) {}
curl_version_info_data* noVersion(CURLversion) { return nullptr; }

// Each field's type selects the matching function: for url_get it fixes Url as CURLU or const
// CURLU, whichever the installed header declares. Adding and removing a handle have one signature
// and share noMultiHandle.
constexpr CurlLibrary kMissing{.easy_init = noEasy,
                               .easy_cleanup = noEasyCleanup,
                               .easy_setopt = noSetopt,
                               .easy_perform = noPerform,
                               .easy_getinfo = noGetinfo,
                               .easy_reset = noReset,
                               .easy_strerror = noStrerror,
                               .free = noFree,
                               .url = noUrl,
                               .url_cleanup = noUrlCleanup,
                               .url_set = noUrlSet,
                               .url_get = noUrlGet,
                               .multi_init = noMulti,
                               .multi_cleanup = noMultiCleanup,
                               .multi_add_handle = noMultiHandle,
                               .multi_remove_handle = noMultiHandle,
                               .multi_perform = noMultiPerform,
                               .multi_poll = noMultiPoll,
                               .multi_info_read = noInfoRead,
                               .slist_append = noSlistAppend,
                               .slist_free_all = noSlistFree,
                               .version_info = noVersion};

// Entry is deduced from the field, so the address is cast to the type that libcurl's header
// declares. On failure the field is left untouched.
template <typename Entry>
bool bind(void* library, const char* name, Entry& entry) {
  void* address = sharedLibrarySymbol(library, name);
  if (address == nullptr) return false;
  entry = reinterpret_cast<Entry>(address);
  return true;
}

CurlLibrary load() {
  // Loaded for the rest of the process, as a linked library would be.
  void* library = loadSharedLibrary(kCurlLibraryFile);
  CurlLibrary calls{};
  // The chain stops at the first name not found, so one absent function rejects the whole library
  // rather than leaving a null entry in use.
  const bool bound =
      library != nullptr && bind(library, "curl_easy_init", calls.easy_init) &&
      bind(library, "curl_easy_cleanup", calls.easy_cleanup) && bind(library, "curl_easy_setopt", calls.easy_setopt) &&
      bind(library, "curl_easy_perform", calls.easy_perform) && bind(library, "curl_easy_getinfo", calls.easy_getinfo) &&
      bind(library, "curl_easy_reset", calls.easy_reset) && bind(library, "curl_easy_strerror", calls.easy_strerror) &&
      bind(library, "curl_free", calls.free) && bind(library, "curl_url", calls.url) &&
      bind(library, "curl_url_cleanup", calls.url_cleanup) && bind(library, "curl_url_set", calls.url_set) &&
      bind(library, "curl_url_get", calls.url_get) && bind(library, "curl_multi_init", calls.multi_init) &&
      bind(library, "curl_multi_cleanup", calls.multi_cleanup) &&
      bind(library, "curl_multi_add_handle", calls.multi_add_handle) &&
      bind(library, "curl_multi_remove_handle", calls.multi_remove_handle) &&
      bind(library, "curl_multi_perform", calls.multi_perform) && bind(library, "curl_multi_poll", calls.multi_poll) &&
      bind(library, "curl_multi_info_read", calls.multi_info_read) &&
      bind(library, "curl_slist_append", calls.slist_append) &&
      bind(library, "curl_slist_free_all", calls.slist_free_all) &&
      bind(library, "curl_version_info", calls.version_info);
  // Kept out of the table because it must run once, before the other libcurl functions are used.
  decltype(&curl_global_init) globalInit = nullptr;
  if (!bound || !bind(library, "curl_global_init", globalInit) || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    loadFailure() =
        std::string("The network library ").append(kCurlLibraryFile).append(" could not be loaded");
    // The text ends as "... could not be loaded." or, when the loader gives a detail, "... could
    // not be loaded: detail."
    const std::string why = lastSharedLibraryError();
    if (!why.empty()) loadFailure() += ": " + why;
    loadFailure() += ".";
    return kMissing;
  }
  return calls;
}

}  // namespace

const CurlLibrary& curlLibrary() {
  // The language runs this initialisation once, even when several threads arrive together; the
  // others wait until the table is complete.
  static const CurlLibrary calls = load();
  return calls;
}

// The table is asked for first, so that an empty answer means the load succeeded and not that it
// was never tried.
std::string curlLoadFailure() {
  (void)curlLibrary();
  return loadFailure();
}

}  // namespace tamrix::platform::net
