#pragma once
// The object clipboard's record as a spool pastes it: the "TXHolder"
// format names the workfile and page the objects were copied from and the
// objects, in order (the window layer's paste reads it).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

// The clipboard's record: "TXHOLDER", the workfile's name, the page's name,
// then one object name a line (CR LF or LF).
struct HolderClipboard {
  std::string workfile;
  std::string page;
  std::vector<std::string> names;
};

// At most this many entries and this long a name are read.
inline constexpr size_t kHolderEntryLimit = 65000;
inline constexpr size_t kHolderNameLimit = 255;

std::string writeHolderClipboard(const HolderClipboard& holder);
// False for bytes that are no holder record (nothing is filled then).
[[nodiscard]] bool readHolderClipboard(std::string_view bytes, HolderClipboard& holder);

}  // namespace tamrix
