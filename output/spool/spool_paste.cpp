#include "output/spool/spool_paste.h"

#include <memory>

#include "objects/nobject.h"
#include "objects/page.h"
#include "output/spool/spool_object.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/ui_port.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/files/workfile_files.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

constexpr std::string_view kMagic = "TXHOLDER";
constexpr std::string_view kFormat = "application/x-tamrix-TXHolder";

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
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kHolderNameLimit || line.find('\0') != std::string_view::npos) return false;
    lines.emplace_back(line);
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

int32_t pasteHolderEntries(SpoolViewObject& spool, const HolderClipboard& holder) {
  workfile* page = activePage();
  if (!holder.workfile.empty()) {
    workbook* book = findOpenWorkfile(vstring(holder.workfile.c_str()));
    threadErrorClear();
    if (book == nullptr) return 0;
    page = holder.page.empty() ? book->pageOf() : book->findPageByName(vstring(holder.page.c_str()));
    if (page == nullptr) return 0;
  }
  int32_t appended = 0;
  {
    // The page comes back however the paste ends.
    const ActivePageScope scope(page);
    for (const std::string& name : holder.names) {
      nobject* found = page->findObject(vstring(name.c_str()), 0, false);
      threadErrorClear();
      // An entry deleted since the copy ends the paste.
      if (found == nullptr) break;
      nobject* copy = SpoolViewObject::copyOutputObject(*found);
      if (copy == nullptr || !spool.appendObject(copy, -1, -1, true, true, nullptr)) break;
      ++appended;
    }
  }
  if (appended > 0) spool.touch();
  return appended;
}

int32_t pasteHolderClipboard(SpoolViewObject& spool) {
  std::string bytes;
  if (!ui::clipboard().data(kFormat, bytes)) return 0;
  HolderClipboard holder;
  if (!readHolderClipboard(bytes, holder) || holder.names.empty()) return 0;
  return pasteHolderEntries(spool, holder);
}

}  // namespace tamrix
