/*
 * Parses the message table, linked in as one string, into a map from error code to text on the
 * first lookup and keeps the map for the life of the process. The views handed out point into that
 * map, which is not changed after it is built, so they stay valid.
 */
#include "runtime/message_table.h"

#include <charconv>
#include <string>
#include <unordered_map>

#include "platform/text/code_page.h"

namespace tamrix::resources {
extern const char kMessageTableText[];
}

namespace tamrix {
namespace {

std::string unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == 'n' || next == '\\') {
        out.push_back(next == 'n' ? '\n' : '\\');
        ++i;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::unordered_map<int32_t, std::string> parseTable(std::string_view table) {
  std::unordered_map<int32_t, std::string> rows;
  while (!table.empty()) {
    const size_t end = table.find('\n');
    const std::string_view line = table.substr(0, end);
    table = end == std::string_view::npos ? std::string_view() : table.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    int32_t code = 0;
    const auto [ptr, ec] = std::from_chars(line.data(), line.data() + tab, code);
    // The whole field before the tab must be a number that fits int32_t, so a row starting with
    // "12x" is skipped.
    if (ec != std::errc() || ptr != line.data() + tab) continue;
    std::string text = platform::programTextOfUtf8(unescape(line.substr(tab + 1)));
    if (text.size() > static_cast<size_t>(kMaxMessageLength)) text.resize(kMaxMessageLength);
    // A code listed twice keeps its last row.
    rows[code] = std::move(text);
  }
  return rows;
}

const std::unordered_map<int32_t, std::string>& messageRows() {
  static const auto rows = parseTable(resources::kMessageTableText);
  return rows;
}

}  // namespace

std::string_view errorMessageText(int32_t code) {
  const auto& rows = messageRows();
  const auto it = rows.find(code);
  return it == rows.end() ? std::string_view() : std::string_view(it->second);
}

}  // namespace tamrix
