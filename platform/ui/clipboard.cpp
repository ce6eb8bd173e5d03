/*
 * Keeps copies of the clipboard items in a map by format name.
 */
#include "platform/ui/clipboard.h"

namespace tamrix::ui {

bool InProcessClipboard::setContents(std::span<const ClipboardItem> items) {
  // Tested before the clear, so a refused call leaves the old contents.
  if (refusing_) return false;
  items_.clear();
  // Of two items with the same format the later one stays.
  for (const ClipboardItem& item : items)
    items_.insert_or_assign(std::string(item.format), std::string(item.data));
  return true;
}

bool InProcessClipboard::data(std::string_view format, std::string& out) const {
  const auto it = items_.find(format);
  if (it == items_.end()) return false;
  out = it->second;
  return true;
}

}  // namespace tamrix::ui
