#pragma once
// The file tests and deletion, and the web-proxy settings, that the side
// libraries share. Names may separate folders with '/' or '\'; case is kept.

#include <string>
#include <string_view>

#include "runtime/common/counted_string.h"

namespace tamrix {

// The name as the file system takes it: '\' separating folders becomes '/'.
std::string system_file_name(std::string_view name);

// A write, flush, move or close of the file that the system refused with
// `error`: 113 when the error tells of a full disk, else 103
// (file_io_failed), each with the name.
[[noreturn]] void raise_write_failure(int error, const counted_string& name);

// Removes the file. With `report`, a failure raises: 104 when the file does
// not exist, 101 when the system refuses access, 109 for any other reason
// (a folder, a busy file system), each with the name. Without it every
// failure is ignored, as its callers ask.
void delete_file(const counted_string& name, bool report);
// True when the path names an existing folder; false when it does not exist
// or cannot be queried.
[[nodiscard]] bool is_directory(const counted_string& path);
// True when the path names an existing regular file.
[[nodiscard]] bool is_regular_file(const counted_string& path);

// The proxy for web access, empty texts when none: the user's settings file
// (in the folder the product setting "IniPath" names, else the settings
// folder), else "internet.ini" beside the library itself. Never raises, and
// the password appears in no message.
void read_proxy_settings(counted_string& server, counted_string& user, counted_string& password);
// The password of a stored proxy password value, opened as the program
// stores it (sealed, or a legacy value under the product's legacy key).
counted_string decode_proxy_password(const counted_string& stored);

// The folder of the file that holds this code (the side library, or the
// program that links it); empty when the system does not say.
counted_string library_folder();

}  // namespace tamrix
