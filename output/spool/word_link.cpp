/*
 * Delivers text into a document already open in the word processor, over DDE. The path is first
 * made absolute and looked up in the service's list of topics; only when it is listed does a
 * conversation with that document start. The text is then poked to the named item, after an extra
 * command when it is to go at the end. A document that is not listed gives 0 before any
 * conversation with it is opened.
 */
#include "output/spool/word_link.h"

#include <exception>
#include <string>

#include "platform/sys/file_access.h"
#include "platform/text/code_page.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/dde_client.h"
#include "runtime/files/path_rule.h"
#include "runtime/text/vstring.h"

namespace tamrix {

namespace {

constexpr const char* kService = "Winword";
constexpr int32_t kTopicsTimeoutMs = 2000;
constexpr int32_t kDocumentTimeoutMs = 2500;
constexpr size_t kMaxPath = 260;

// Gives a relative path the current directory and canonical form, because documentIsOpen compares
// whole paths as text. The result is cut at 260 bytes.
std::string absolutePath(std::string_view path) {
  std::string written = writtenPath(path);
  if (!isAbsolutePath(written)) written = joinPath(platform::currentDirectory(), written);
  written = canonicalPath(written);
  if (written.size() > kMaxPath) written.resize(kMaxPath);
  return written;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (platform::lowerCase1252(static_cast<unsigned char>(a[i])) !=
        platform::lowerCase1252(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Whether the word processor lists the document among its topics.
bool documentIsOpen(const std::string& path) {
  // Asks the service's System topic for its Topics item, a tab-separated list; "System" in that
  // list is the service's own topic, not a document.
  const counted_string topics =
      dde_request_item(counted_string(std::string(kService).append("|System!Topics")),
                       std::string(kWordTextFormat).c_str(), kTopicsTimeoutMs);
  std::string_view rest = topics.view();
  while (!rest.empty()) {
    const size_t tab = rest.find('\t');
    const std::string_view topic = rest.substr(0, tab);
    if (topic != "System" && equalIgnoringCase(topic, path)) return true;
    if (tab == std::string_view::npos) break;
    rest.remove_prefix(tab + 1);
  }
  return false;
}

}  // namespace

int32_t sendTextToWordDocument(const vstring& documentPath, std::string_view item, std::string_view data,
                               std::string_view formatName) {
  try {
    const std::string path = absolutePath(documentPath.view());
    const bool open = documentIsOpen(path);
    if (item == kWordIsOpenItem) return open ? 1 : 0;
    if (!open) return 0;
    dde_conversation document;
    document.open(counted_string(kService), counted_string("\"" + path + "\""), false);
    if (item == kWordEndOfDocumentItem) {
      // This must run before the poke: it moves to the end of the document and starts a new
      // paragraph, so the text does not join the last one.
      document.execute(counted_string("[EditGoTo Destination:=\"\\EndofDoc\"][InsertPara]"),
                       kDocumentTimeoutMs);
    }
    document.poke_text(counted_string(item), counted_string(data), std::string(formatName).c_str(),
                       kDocumentTimeoutMs);
    document.close();
    return 1;
  } catch (const db_exception&) {
    return 0;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace tamrix
