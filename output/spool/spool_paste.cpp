/*
 * Turns a holder record into CR LF lines of text and parses such text back, refusing all of it
 * when one line breaks a limit.
 */
#include "output/spool/spool_paste.h"

#include <utility>

namespace tamrix {
namespace {

constexpr std::string_view kMagic = "TXHOLDER";

}  // namespace

std::string writeHolderClipboard(const HolderClipboard& holder) {
  std::string out(kMagic);
  out += "\r\n" + holder.workfile + "\r\n" + holder.page + "\r\n";
  for (const std::string& name : holder.names) out += name + "\r\n";
  return out;
}

bool readHolderClipboard(std::string_view bytes, HolderClipboard& holder) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    // The last line may lack its line feed; at then passes the end and the loop stops.
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kHolderNameLimit || line.find('\0') != std::string_view::npos) return false;
    lines.emplace_back(line);
    // The 3 are the magic, workfile and page lines; blank lines count here too, though they yield
    // no name below.
    if (lines.size() > kHolderEntryLimit + 3) return false;
    at = end + 1;
  }
  if (lines.size() < 3 || lines[0] != kMagic) return false;
  HolderClipboard made;
  made.workfile = lines[1];
  made.page = lines[2];
  for (size_t i = 3; i < lines.size(); ++i) {
    if (!lines[i].empty()) made.names.push_back(lines[i]);
  }
  holder = std::move(made);
  return true;
}

}  // namespace tamrix
