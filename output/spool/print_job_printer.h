#pragma once
// The printer of views when a printer is set up (a print queue or a
// print-to-file destination in the "Printers" settings): each printed view
// gets a print job and is drawn into it by its class's print routine; a
// class without one is printed as its text, page after page. Without a
// printer set up the interim text printer stays in place.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "output/spool/print_destination.h"
#include "platform/print/print_job.h"

namespace tamrix {

class viewObject;
class vstring;

inline constexpr int32_t kErrorPrintingCancelled = 423;  // "Printing cancelled"

// Draws the view into the running job; false with an error pending.
using ViewPrintRoutine = bool (*)(viewObject& view, const vstring& title, platform::PrintJob& job);
// The routine of views of the type code (null removes it); the previous one.
ViewPrintRoutine registerViewPrintRoutine(int32_t typeCode, ViewPrintRoutine routine);

// The print options and the printer as the settings' "Printers" section
// holds them.
platform::PrintOptionsStore& storedPrintSettings();
// Where the chosen printer's pages go (the print object loaded from the
// settings): none without a printer.
platform::PrinterTarget configuredPrinter();

// The view's text output on the job's pages in a fixed-pitch font, within
// the page margins, a new page when one is full.
bool printViewAsText(viewObject& view, const vstring& title, platform::PrintJob& job);
// The text lines written from (x, y) down the job's pages in the same font
// at a scale; the position below the last line.
int32_t printTextLines(std::string_view text, platform::PrintJob& job, int32_t x, int32_t y, double scale = 1);
double printTextLineHeight(double scale = 1);
// The view's text output, as printing as text writes it.
std::string viewOutputText(viewObject& view);
// The routine registered for the type code; null when there is none.
ViewPrintRoutine viewPrintRoutine(int32_t typeCode);

class PrintJobPrinter final : public ViewPrinter {
 public:
  // Prints on the chosen printer, with its paper and orientation.
  PrintJobPrinter() = default;
  // Prints on US letter pages to the target.
  explicit PrintJobPrinter(platform::PrinterTarget target) : target_(std::move(target)) {}
  // Error 433 when the printer cannot take the job, 423 with the reason when
  // it was cancelled.
  void printView(viewObject& view, const vstring& title) override;

 private:
  std::optional<platform::PrinterTarget> target_;
};

}  // namespace tamrix
