/*
 * Finds printers and their paper sizes by running the print system's command-line tools and
 * parsing what they print. The parsers work on plain text and run nothing themselves; a tool that
 * fails or hangs yields empty text, which they turn into an empty result. On top of that, the
 * callers add the PDF printer when a file is named, and stand-by paper sizes when a queue reports
 * none.
 */
#include "platform/print/printers.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/sys/spawned_process.h"
#include "platform/text/ascii_case.h"

namespace tamrix::platform {
namespace {

constexpr size_t kMaxLine = 4096;
constexpr int32_t kQueryTimeoutMs = 5000;

template <typename Visit>
void eachLine(std::string_view text, Visit visit) {
  // A final newline makes no extra empty line, but blank lines in between are visited: "a\n\nb\n"
  // gives "a", "" and "b".
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // An overlong line is skipped whole, never cut, so no shortened name reaches a parser.
    if (line.size() <= kMaxLine) visit(line);
  }
}

// The casts matter: isspace is undefined for a negative char, which bytes above 127 can be.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())) != 0) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())) != 0) s.remove_suffix(1);
  return s;
}

// The program's standard output; empty when it could not be run or failed.
std::string outputOf(const std::vector<std::string>& arguments) {
  SpawnRequest request;
  request.arguments = arguments;
  request.streams = SpawnStreams::kCapture;
  std::string failure;
  std::unique_ptr<SpawnedProcess> child = SpawnedProcess::start(request, failure);
  if (child == nullptr) return {};
  // The wait is bounded to 5 seconds so that a print system that does not answer cannot hold up
  // the caller for good.
  if (child->wait(kQueryTimeoutMs, {}) != SpawnedProcess::WaitEnd::kExited) {
    child->terminate();
    return {};
  }
  // Output of a program that reported failure is dropped, even if it printed something first.
  return child->exitCode() == 0 ? child->output() : std::string();
}

// The file path takes the place of the port, where PrintSetup::target looks for it.
PrinterEntry pdfEntry(const std::string& pdfFile) { return {kPdfPrinterName, kPdfDriver, pdfFile}; }

}  // namespace

bool isUsableQueueName(std::string_view name) {
  // A leading dash would make the tools read the name as an option.
  if (name.empty() || name.front() == '-' || name.size() > 255) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0 || static_cast<unsigned char>(c) < 0x20;
  });
}

std::vector<std::string> parseQueueList(std::string_view lpstatOutput) {
  std::vector<std::string> queues;
  eachLine(lpstatOutput, [&](std::string_view line) {
    const std::string_view name = trimmed(line);
    // A line must be a name and nothing else: a message such as "no queues found" contains blanks
    // and is dropped.
    if (isUsableQueueName(name)) queues.emplace_back(name);
  });
  return queues;
}

std::optional<std::string> parseDefaultQueue(std::string_view lpstatOutput) {
  std::optional<std::string> found;
  eachLine(lpstatOutput, [&](std::string_view line) {
    const size_t colon = line.rfind(':');
    // Visiting cannot stop early, so `found` makes the first match win. "system default
    // destination: office" gives "office"; "no system default destination" has no colon and gives
    // nothing.
    if (found || colon == std::string_view::npos || line.find("default destination") == std::string_view::npos)
      return;
    const std::string_view name = trimmed(line.substr(colon + 1));
    if (isUsableQueueName(name)) found = std::string(name);
  });
  return found;
}

std::vector<std::string> parsePageSizes(std::string_view lpoptionsOutput) {
  std::vector<std::string> sizes;
  eachLine(lpoptionsOutput, [&](std::string_view line) {
    // Once one line has given sizes, later ones are ignored.
    if (!sizes.empty() || !line.starts_with("PageSize")) return;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    std::string_view rest = line.substr(colon + 1);
    while (!rest.empty()) {
      rest = trimmed(rest);
      const size_t blank = rest.find(' ');
      std::string_view word = rest.substr(0, blank);
      rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
      // Trailing blanks leave an empty word; `rest` is empty by then and the loop ends.
      if (word.empty()) continue;
      const bool marked = word.front() == '*';
      while (!word.empty() && word.front() == '*') word.remove_prefix(1);
      if (word.empty()) continue;
      if (marked) {
        // The starred size goes to the front, where prepareDevice takes its default: "A4 *Letter
        // Legal" becomes Letter, A4, Legal. The star itself is removed, as the name is later
        // passed to `lp`.
        sizes.insert(sizes.begin(), std::string(word));
      } else {
        sizes.emplace_back(word);
      }
    }
  });
  return sizes;
}

std::vector<PrinterEntry> listPrinters(const std::string& pdfFile) {
  std::vector<PrinterEntry> printers;
  for (const std::string& queue : parseQueueList(outputOf({"lpstat", "-e"})))
    printers.push_back({queue, kQueueDriver, queue});
  // The PDF printer comes last, after the queues.
  if (!pdfFile.empty()) printers.push_back(pdfEntry(pdfFile));
  return printers;
}

std::optional<PrinterEntry> defaultPrinterEntry(const std::string& pdfFile) {
  // The system's default queue wins even when a PDF file is set.
  if (const std::optional<std::string> queue = parseDefaultQueue(outputOf({"lpstat", "-d"})))
    return PrinterEntry{*queue, kQueueDriver, *queue};
  if (!pdfFile.empty()) return pdfEntry(pdfFile);
  return std::nullopt;
}

std::vector<std::string> queuePaperSizes(const std::string& queue) {
  std::vector<std::string> sizes;
  if (isUsableQueueName(queue)) sizes = parsePageSizes(outputOf({"lpoptions", "-p", queue, "-l"}));
  // Guarantees at least one entry, which callers rely on when they take the first.
  if (sizes.empty()) sizes = {"Letter", "A4", "Legal"};
  return sizes;
}

PaperSize paperSizeOf(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = textchars::asciiLower(c);
  if (lower == "a4") return {595.28, 841.89};
  if (lower == "a3") return {841.89, 1190.55};
  if (lower == "a5") return {419.53, 595.28};
  if (lower == "legal") return {612, 1008};
  if (lower == "executive") return {522, 756};
  if (lower == "tabloid") return {792, 1224};
  // "Letter" itself and any name not listed above end here, at 612 by 792 points.
  return {612, 792};
}

}  // namespace tamrix::platform
