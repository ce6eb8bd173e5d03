#pragma once
// The clipboard as the engine sees it: items of data, each under a format
// name ("text/plain", "text/csv", "application/x-tamrix-NAME" ...). Text
// items hold Windows-1252 bytes; the window backend converts them for the
// desktop's clipboard.

#include <map>
#include <span>
#include <string>
#include <string_view>

namespace tamrix::ui {

inline constexpr std::string_view kPlainTextFormat = "text/plain";
inline constexpr std::string_view kCsvFormat = "text/csv";
inline constexpr std::string_view kHtmlFormat = "text/html";
inline constexpr std::string_view kRtfFormat = "text/rtf";

struct ClipboardItem {
  std::string_view format;
  std::string_view data;
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Replaces the whole contents with the items; false when the clipboard
  // cannot be taken (the contents are then as they were).
  [[nodiscard]] virtual bool setContents(std::span<const ClipboardItem> items) = 0;
  // The data held under a format; false when there is none.
  [[nodiscard]] virtual bool data(std::string_view format, std::string& out) const = 0;
};

// A clipboard inside the process, for runs without a desktop: what one part
// of the program copies, another can paste.
class InProcessClipboard final : public Clipboard {
 public:
  [[nodiscard]] bool setContents(std::span<const ClipboardItem> items) override;
  [[nodiscard]] bool data(std::string_view format, std::string& out) const override;

  // While set, the clipboard cannot be taken, as when another program holds it.
  void setRefusing(bool refusing) { refusing_ = refusing; }

 private:
  std::map<std::string, std::string, std::less<>> items_;
  bool refusing_ = false;
};

}  // namespace tamrix::ui
