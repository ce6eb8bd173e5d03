#pragma once
// The dialog that asks for the name and type of a text file to save
// ("TEXT_FILESAVE", "Text File Save"): the name and path, the type (text,
// RTF, web page) whose extension the name follows, and Browse, which opens
// the program's save dialog with the type as its filter.

#include <cstdint>
#include <string>
#include <string_view>

namespace tamrix {

namespace textfilesave {
inline constexpr const char* kTemplate = "TEXT_FILESAVE";
inline constexpr int32_t kName = 6455;
inline constexpr int32_t kBrowse = 6456;
inline constexpr int32_t kType = 6457;
}  // namespace textfilesave

// The name with the extension of the type (1 ".txt", 2 ".rtf", 3 ".htm"):
// replaced when it has one, added when `addWhenMissing`. The case of the
// name is kept. A name that is empty without its folder stays as it is.
std::string withTypeExtension(std::string_view name, int32_t type, bool addWhenMissing);

// Registers the template and its dialog: values 6455 (text: the name) and
// 6457 (number: the type, 1 to 3).
void installTextFileSaveDialog();

}  // namespace tamrix
