#pragma once
// The desktop's clipboard as the port's Clipboard: text formats carry the
// program's Windows-1252 text converted to UTF-8, the program's own formats
// ("application/x-tamrix-NAME") carry their bytes as they are.

#include "platform/ui/clipboard.h"

namespace tamrix::ui::qt {

class QtClipboard final : public Clipboard {
 public:
  [[nodiscard]] bool setContents(std::span<const ClipboardItem> items) override;
  [[nodiscard]] bool data(std::string_view format, std::string& out) const override;
};

// Whether items of this format are text that crosses the code-page boundary.
bool isTextFormat(std::string_view format);

}  // namespace tamrix::ui::qt
