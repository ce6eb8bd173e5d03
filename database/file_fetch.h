#pragma once
// Fetching an object from a file of its own: a series text file (".DB") or
// a one-object workfile file under its class's extension.

#include <cstdint>

#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class workfile;

// Error of a name that no extension of the search list finds.
inline constexpr int32_t kPathNotFoundError = errorcode::kPathNotFound;

// The file the path names: as given (".DB" added when it has no extension),
// else the path without its extension followed by each extension of the
// search list, each as the list writes it and then in lower case, then the
// bare name. Error 40 "- NAME" and empty when none exists.
vstring findFetchFile(const vstring& path);

// Fetches the object of the file into the page under the conversion code;
// false with an error pending when it could not.
bool fetchFromFile(workfile& page, const vstring& path, int16_t conversionCode);
bool fetchSeriesTextFile(workfile& page, const vstring& path, int16_t conversionCode);
bool fetchWorkfileFile(workfile& page, const vstring& path, int16_t conversionCode);

}  // namespace tamrix
