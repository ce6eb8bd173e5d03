#pragma once
// The printers of the print system: its queues as `lpstat -e` lists them,
// its default as `lpstat -d` names it, and the paper sizes a queue offers
// as `lpoptions -p QUEUE -l` lists them. A queue's driver is "lp" and its
// port the queue's name. Beside the queues, "Print to PDF" stands for the
// file printer: its port is the PDF file the "Print File" setting names.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::platform {

struct PrinterEntry {
  std::string name;
  std::string driver;
  std::string port;
};

inline constexpr const char* kQueueDriver = "lp";
inline constexpr const char* kPdfPrinterName = "Print to PDF";
inline constexpr const char* kPdfDriver = "pdf";

// The readers of the print system's answers. Lines longer than 4 KiB, and
// names that are empty or begin with "-" (they would read as options), are
// passed over.
std::vector<std::string> parseQueueList(std::string_view lpstatOutput);
std::optional<std::string> parseDefaultQueue(std::string_view lpstatOutput);
// The choices of the "PageSize" option, the marked default first.
std::vector<std::string> parsePageSizes(std::string_view lpoptionsOutput);

// Whether a queue name may be handed to the spooler.
bool isUsableQueueName(std::string_view name);

// The printers: the queues in the order listed, then the PDF printer when
// `pdfFile` is set.
std::vector<PrinterEntry> listPrinters(const std::string& pdfFile);
// The print system's default queue, else the PDF printer; none without either.
std::optional<PrinterEntry> defaultPrinterEntry(const std::string& pdfFile);
// The paper sizes a queue offers; Letter, A4 and Legal when it lists none.
std::vector<std::string> queuePaperSizes(const std::string& queue);

// A paper's size in points (1/72 inch), portrait; Letter for a name not known.
struct PaperSize {
  double widthPoints = 612;
  double heightPoints = 792;
};
PaperSize paperSizeOf(std::string_view name);

}  // namespace tamrix::platform
