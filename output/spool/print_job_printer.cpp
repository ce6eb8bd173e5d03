/*
 * Prints a view as a print job: printView begins the job, runs the routine registered for the
 * view's type code, or prints the view as plain text when there is none, and then finishes the job
 * and reports how it ended. The text path has the view write itself through the text filter into
 * memory and draws the result line by line, breaking pages as needed. The printer options are kept
 * in the global settings through a small store.
 */
#include "output/spool/print_job_printer.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "objects/view_object.h"
#include "output/sinks/output_filter.h"
#include "output/sinks/spool.h"
#include "output/spool/spool_object.h"
#include "platform/draw/canvas.h"
#include "platform/draw/font_metrics.h"
#include "runtime/error_codes.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

namespace {

std::map<int32_t, ViewPrintRoutine>& routines() {
  static std::map<int32_t, ViewPrintRoutine> table;
  return table;
}

// Ten points at the job's 720 units per inch.
constexpr double kTextPoints = 10;

}  // namespace

// A type not seen before gets a null slot and so answers null. Registering null erases the entry,
// which keeps null routines out of the map; printView depends on that, as it calls what it finds
// without a test.
ViewPrintRoutine registerViewPrintRoutine(int32_t typeCode, ViewPrintRoutine routine) {
  ViewPrintRoutine& slot = routines()[typeCode];
  ViewPrintRoutine previous = slot;
  slot = routine;
  if (routine == nullptr) routines().erase(typeCode);
  return previous;
}

namespace {

class StoredPrintSettings final : public platform::PrintOptionsStore {
 public:
  std::string read(std::string_view key) const override {
    return SettingsStore(globalSettings()).readTextNamed(settingssection::kPrinters, key);
  }
  // The value is copied into a string because a string_view need not end in the null that c_str
  // promises.
  void write(std::string_view key, std::string_view value) override {
    (void)SettingsStore(globalSettings()).writeTextNamed(settingssection::kPrinters, key, std::string(value).c_str());
  }
};

}  // namespace

platform::PrintOptionsStore& storedPrintSettings() {
  static StoredPrintSettings settings;
  return settings;
}

platform::PrinterTarget configuredPrinter() {
  platform::PrintSetup& setup = platform::printSetup();
  // When the stored options do not load, the answer is an empty target.
  if (!setup.load(storedPrintSettings())) return {};
  return setup.target();
}

namespace {

draw::FontSpec textFont(double scale) {
  draw::FontSpec font;
  font.face = "Courier New";
  // At scale 1 this is 10 * 720 / 72 = 100 units.
  font.pixelHeight = kTextPoints * scale * platform::PrintJob::kUnitsPerInch / 72;
  return font;
}

}  // namespace

double printTextLineHeight(double scale) { return draw::measureFontMetrics(textFont(scale)).height; }

// Answers the position below the last line, counted on the page where the text ended, so that more
// text can follow there. A y above the top margin is moved down to it.
int32_t printTextLines(std::string_view text, platform::PrintJob& job, int32_t x, int32_t y, double scale) {
  const draw::FontSpec font = textFont(scale);
  const double lineHeight = printTextLineHeight(scale);
  const platform::PageRect page = job.pageMargins();
  double at = std::max(y, page.top);
  auto line = [&](std::string_view one) {
    // Tested before drawing, so a line that would cross the bottom margin moves whole to the next
    // page.
    if (at + lineHeight > page.bottom) {
      job.newPage();
      at = page.top;
    }
    // Set again for each line, so that font and colour also hold after a page break.
    job.canvas().setFont(font);
    job.canvas().setTextColour(draw::Rgb{0, 0, 0});
    // An empty line draws nothing but still takes its height.
    if (!one.empty()) job.canvas().drawText(x, at, one);
    at += lineHeight;
  };
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view one = text.substr(start, end - start);
    if (!one.empty() && one.back() == '\r') one.remove_suffix(1);
    line(one);
    // Steps over the line feed. A final line feed adds no empty line: "a\n" is one line and
    // "a\n\n" is two, which is how the title in printViewAsText gets a blank line below it.
    start = end + 1;
  }
  return static_cast<int32_t>(at);
}

std::string viewOutputText(viewObject& view) {
  RamSpool memory(0);
  ProgramTextSpool text(memory);
  std::unique_ptr<OutputFilter> filter = createOutputFilter(outputformat::kText);
  filter->writeHeader(text);
  (void)view.writeOutput(*filter, text, OutputRange{});
  filter->writeTrailer(text);
  // Has to come before the memory is read, so that the text spool has passed on all it holds.
  text.finish();
  std::string data(memory.content());
  while (!data.empty() && data.back() == '\0') data.pop_back();
  return data;
}

bool printViewAsText(viewObject& view, const vstring& title, platform::PrintJob& job) {
  const platform::PageRect page = job.pageMargins();
  int32_t y = page.top;
  // The text starts where the title ended; without a title it starts at the top margin.
  if (title.length() > 0) y = printTextLines(std::string(title.view()) + "\n\n", job, page.left, y);
  (void)printTextLines(viewOutputText(view), job, page.left, y);
  return true;
}

ViewPrintRoutine viewPrintRoutine(int32_t typeCode) {
  const auto found = routines().find(typeCode);
  return found != routines().end() ? found->second : nullptr;
}

void PrintJobPrinter::printView(viewObject& view, const vstring& title) {
  platform::PrintJob job;
  const bool forGraph = view.typeCode() == typecode::kGraph || view.typeCode() == typecode::kGraphVariant;
  // A fixed target is used as it is; otherwise the job begins from the print setup and the stored
  // options.
  const bool begun = target_ ? job.begin(*target_)
                             : job.begin(platform::printSetup(), storedPrintSettings(), forGraph,
                                         std::optional<std::string_view>(title.view()));
  if (!begun) {
    threadErrorSet(errorcode::kPrinterDriver);
    return;
  }
  // Applies only to the way through the print setup; a fixed target skips these options.
  if (!target_) applySpoolPrintOptions(platform::printSetup().options);
  const auto found = routines().find(view.typeCode());
  const ViewPrintRoutine routine = found != routines().end() ? found->second : printViewAsText;
  const bool drawn = routine(view, title, job);
  // The job is finished even when the routine answered false, because finish stands first in the
  // test. After that answer no further error is set here.
  if (job.finish() || !drawn) return;
  // A negative status is a cancelled job and gets its reason as the error text; other failures
  // count as printer driver errors.
  if (job.status() < 0) {
    // The box's Cancel stopped the run silently; the job says why it ended.
    if (currentThreadErrorCode() == 999) threadErrorClear();
    vstring reason;
    reason.assignView(platform::cancelReason(job.status()));
    threadErrorSetWithTexts(kErrorPrintingCancelled, vstring(), reason);
  } else {
    threadErrorSet(errorcode::kPrinterDriver);
  }
}

}  // namespace tamrix
