#include "output/spool/print_job_printer.h"

#include <map>
#include <string>
#include <string_view>

#include "objects/view_object.h"
#include "output/spool/output_filter.h"
#include "output/spool/spool.h"
#include "platform/draw/canvas.h"
#include "platform/draw/font_metrics.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

std::map<int32_t, ViewPrintRoutine>& routines() {
  static std::map<int32_t, ViewPrintRoutine> table;
  return table;
}

// Ten points at the job's 720 units per inch.
constexpr double kTextPoints = 10;

}  // namespace

ViewPrintRoutine registerViewPrintRoutine(int32_t typeCode, ViewPrintRoutine routine) {
  ViewPrintRoutine& slot = routines()[typeCode];
  ViewPrintRoutine previous = slot;
  slot = routine;
  if (routine == nullptr) routines().erase(typeCode);
  return previous;
}

platform::PrinterTarget configuredPrinter() {
  const SettingsStore store(globalSettings());
  platform::PrinterTarget target;
  auto setting = [&](std::string_view key) {
    std::string text = store.readTextNamed(settingssection::kPrinters, key);
    return text == kMissingText ? std::string() : text;
  };
  target.queue = setting("Print Queue");
  target.file = setting("Print File");
  return target;
}

bool printViewAsText(viewObject& view, const vstring& title, platform::PrintJob& job) {
  RamSpool memory(0);
  std::unique_ptr<OutputFilter> filter = createOutputFilter(outputformat::kText);
  filter->writeHeader(memory);
  (void)view.writeOutput(*filter, memory, OutputRange{});
  filter->writeTrailer(memory);
  std::string_view data = memory.content();
  while (!data.empty() && data.back() == '\0') data.remove_suffix(1);

  draw::FontSpec font;
  font.face = "Courier New";
  font.pixelHeight = kTextPoints * platform::PrintJob::kUnitsPerInch / 72;
  const draw::FontMetrics metrics = draw::measureFontMetrics(font);
  const double lineHeight = metrics.height;
  const platform::PageRect page = job.pageMargins();
  double y = page.top;
  auto line = [&](std::string_view text) {
    if (y + lineHeight > page.bottom) {
      job.newPage();
      y = page.top;
    }
    job.canvas().setFont(font);
    job.canvas().setTextColour(draw::Rgb{0, 0, 0});
    if (!text.empty()) job.canvas().drawText(page.left, y, text);
    y += lineHeight;
  };
  if (title.length() > 0) {
    line(title.view());
    line({});
  }
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    if (end == std::string_view::npos) end = data.size();
    std::string_view text = data.substr(start, end - start);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    line(text);
    start = end + 1;
  }
  return true;
}

void PrintJobPrinter::printView(viewObject& view, const vstring& title) {
  platform::PrintJob job;
  if (!job.begin(target_)) {
    threadErrorSet(kErrorPrinterDriver);
    return;
  }
  const auto found = routines().find(view.typeCode());
  const ViewPrintRoutine routine = found != routines().end() ? found->second : printViewAsText;
  const bool drawn = routine(view, title, job);
  if (!job.finish() && drawn) threadErrorSet(kErrorPrinterDriver);
}

}  // namespace tamrix
