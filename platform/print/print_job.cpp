/*
 * Turns the stored print settings into a printer, its options and a device record, draws a
 * document's pages as a PDF, and then keeps that file or submits it with `lp`.
 * PrintSetup::prepareDevice runs load first, and PrintJob::begin sizes the surface from the
 * result. From begin to finish, drawing goes through one canvas per page, which newPage swaps for
 * a fresh one. The surface has to be finished before the file is submitted. The progress display
 * is a single process-wide pointer that a job consults at page ends.
 */
#include "platform/print/print_job.h"

#include <cairo.h>
#include <unistd.h>

#include <cassert>
#include <cmath>
#include <cstdio>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>
#include <vector>

#include "platform/draw/canvas.h"
#include "platform/draw/font_metrics.h"
#include "platform/print/printers.h"
#include "platform/sys/child_process.h"
#include "platform/sys/file_access.h"
#include "platform/text/ascii_case.h"

namespace tamrix::platform {

namespace {

constexpr int32_t kSpoolerTimeoutMs = 60000;

std::string spoolFilePath() {
  const char* base = std::getenv("TMPDIR");
  static int32_t counter = 0;
  // An empty TMPDIR counts as unset, since the path would otherwise start at the root directory.
  // The counter gives each job of a process its own name: process 4242 gets 4242-1.pdf, then
  // 4242-2.pdf.
  return std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tamrix-print-" +
         std::to_string(getpid()) + "-" + std::to_string(++counter) + ".pdf";
}

// Null while no display is installed. It is not owned here, and a display has to stay installed
// until the job that reported its start to it has finished.
PrintProgress* theProgress = nullptr;

constexpr const char* kMissing = "none";
constexpr size_t kPercentChars = 3;
constexpr size_t kDocumentNameChars = 40;

bool sameNoCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal is given no end for b and would
  // read past a shorter one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return textchars::asciiLower(x) == textchars::asciiLower(y);
         });
}

// A percent as the settings hold it: a number is kept within 10 to 200, any
// other text leaves the percent as it was.
void readPercent(const PrintOptionsStore& settings, std::string_view key, std::string& percent) {
  // Only the first three characters count, so "100%" reads as 100, while "75%" keeps its sign and
  // is rejected below. A missing key gives "non" and changes nothing.
  const std::string text = settings.read(key).substr(0, kPercentChars);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: from_chars skips no leading blanks and stops at the first
  // other character, so both " 75" and "7x" leave the percent alone.
  if (error != std::errc() || text.empty() || end != text.data() + text.size()) return;
  percent = std::to_string(std::clamp(value, 10, 200));
}

std::string fileOfPdfPrinter(const PrintOptionsStore& settings) {
  std::string file = settings.read("Print File");
  // An empty result tells listPrinters and defaultPrinterEntry that there is no PDF printer to
  // offer.
  return file == kMissing ? std::string() : file;
}

const char* yesNo(int32_t on) { return on != 0 ? "yes" : "no"; }

}  // namespace

PrintSetup& printSetup() {
  static PrintSetup setup;
  return setup;
}

// Only the options go back to their defaults; the printer, its device record and a pending
// orientation override stay.
void PrintSetup::reset() { options = PrintOptions{}; }

bool PrintSetup::load(PrintOptionsStore& settings) {
  const std::string pdfFile = fileOfPdfPrinter(settings);
  const std::string name = settings.read("Printer");
  bool installed = false;
  if (name != kMissing) {
    const std::string driver = settings.read("Driver");
    const std::string port = settings.read("Port");
    for (const PrinterEntry& e : listPrinters(pdfFile)) {
      // All three parts must match. The PDF printer's port is its file, so a changed "Print File"
      // no longer matches a stored "Port" and the fallback below is taken.
      if (e.name == name && e.driver == driver && e.port == port) installed = true;
    }
    if (installed) {
      printerName = name;
      printerDriver = driver;
      printerPort = port;
    }
  }
  if (!installed) {
    const std::optional<PrinterEntry> fallback = defaultPrinterEntry(pdfFile);
    // Leaves before anything is assigned, so the previous printer and options survive a failed
    // load.
    if (!fallback) return false;
    printerName = fallback->name;
    printerDriver = fallback->driver;
    printerPort = fallback->port;
    settings.write("Printer", printerName);
    settings.write("Driver", printerDriver);
    settings.write("Port", printerPort);
  }
  // Each test names the value that departs from the default, and anything else takes the other
  // side. A missing "BorderBox" reads "none", which is not "no", so boxes are on.
  const auto is = [&](std::string_view key, std::string_view value) { return sameNoCase(settings.read(key), value); };
  PrintOptions& o = options;
  o.boxAroundTables = is("BorderBox", "no") ? 0 : 1;
  o.spoolApplyMode = is("Spool Apply Mode", "no") ? 0 : 1;
  o.textOrientation = is("Text Orientation", "landscape") ? 1 : 0;
  o.graphOrientation = is("Graph Orientation", "landscape") ? 1 : 0;
  // A missing key means 100% here, not the 4 a fresh PrintOptions holds; an unknown word ends in
  // the last branch and scales to the page.
  if (is("Graph Scale", "fixed") || is("Graph Scale", kMissing)) {
    o.graphSize = 1;
  } else if (is("Graph Scale", "fixed-75%")) {
    o.graphSize = 0;
  } else if (is("Graph Scale", "fixed-120%")) {
    o.graphSize = 2;
  } else if (is("Graph Scale", "custom")) {
    o.graphSize = 3;
  } else {
    o.graphSize = 4;
  }
  // An unreadable percent keeps the value the options held before this load, not necessarily the
  // default.
  readPercent(settings, "Graph Scale Percent", o.graphPercent);
  o.textSize = is("Text Scale", "fixed") || is("Text Scale", kMissing) ? 0 : 1;
  readPercent(settings, "Text Scale Percent", o.textPercent);
  o.spoolSize = is("Spool Scale", "fixed") || is("Spool Scale", kMissing) ? 0 : 1;
  readPercent(settings, "Spool Scale Percent", o.spoolPercent);
  o.printInColor = is("Color Graph", "yes") ? 1 : 0;
  o.graphPosition = is("Graph Position", "top") ? 0 : is("Graph Position", "bottom") ? 2 : 1;
  o.spoolJustification = is("Spool Justification", "left") ? 0 : is("Spool Justification", "mixed") ? 2 : 1;
  // Here too a missing key gives the middle choice: spoolPrintMode becomes 1, although a fresh
  // PrintOptions starts at 0.
  o.spoolPrintMode = is("Spool PrintMode", "continuous") ? 0 : is("Spool PrintMode", "individual") ? 2 : 1;
  o.spoolChildSize = is("Spool Child Size", "proportional") ? 1 : 0;
  o.spoolIncludeTitles = is("Spool Include Titles", "yes") ? 1 : 0;
  o.spoolIncludeComments = is("Spool Include Comments", "yes") ? 1 : 0;
  return true;
}

void PrintSetup::storeOptions(PrintOptionsStore& settings) const {
  const PrintOptions& o = options;
  // The position in each table is the option's number, and the words are those load recognises.
  // Reordering a table would make saved settings load as a different choice.
  static constexpr const char* kGraphScales[] = {"fixed-75%", "fixed", "fixed-120%", "custom", "page"};
  static constexpr const char* kPositions[] = {"top", "center", "bottom"};
  static constexpr const char* kJustifications[] = {"left", "center", "mixed"};
  static constexpr const char* kModes[] = {"continuous", "mixed", "individual"};
  // A number outside the table takes the nearest end instead of reading past it: graphSize 7 is
  // stored as "page", -1 as "fixed-75%".
  const auto pick = [](const auto& names, int32_t i) { return names[std::clamp<int32_t>(i, 0, std::size(names) - 1)]; };
  settings.write("BorderBox", yesNo(o.boxAroundTables));
  settings.write("Spool Apply Mode", yesNo(o.spoolApplyMode));
  settings.write("Text Orientation", o.textOrientation != 0 ? "landscape" : "portrait");
  settings.write("Graph Orientation", o.graphOrientation != 0 ? "landscape" : "portrait");
  settings.write("Graph Scale", pick(kGraphScales, o.graphSize));
  settings.write("Graph Scale Percent", o.graphPercent);
  settings.write("Text Scale", o.textSize != 0 ? "page" : "fixed");
  settings.write("Text Scale Percent", o.textPercent);
  settings.write("Spool Scale", o.spoolSize != 0 ? "page" : "fixed");
  settings.write("Spool Scale Percent", o.spoolPercent);
  settings.write("Color Graph", yesNo(o.printInColor));
  settings.write("Graph Position", pick(kPositions, o.graphPosition));
  settings.write("Spool Justification", pick(kJustifications, o.spoolJustification));
  settings.write("Spool PrintMode", pick(kModes, o.spoolPrintMode));
  settings.write("Spool Child Size", o.spoolChildSize != 0 ? "proportional" : "native");
  settings.write("Spool Include Comments", yesNo(o.spoolIncludeComments));
  settings.write("Spool Include Titles", yesNo(o.spoolIncludeTitles));
}

bool PrintSetup::prepareDevice(PrintOptionsStore& settings, bool forGraph) {
  // load has to come first, as it may change printerName, which the next test compares. When it
  // fails, the orientation override is left pending for the next attempt.
  if (!load(settings)) return false;
  // A record made for another printer is dropped, while one for the same printer is kept with its
  // paper from job to job.
  if (deviceMode && deviceMode->printer != printerName) deviceMode.reset();
  if (!deviceMode) {
    DeviceMode made;
    made.printer = printerName;
    // Only a queue is asked for its sizes; the PDF printer stays on "Letter". The list is never
    // empty, so front() is valid.
    if (printerDriver == kQueueDriver) made.paper = queuePaperSizes(printerPort).front();
    deviceMode = made;
  }
  const int32_t chosen = forGraph ? options.graphOrientation : options.textOrientation;
  // The override beats the option both ways: 1 gives portrait even when the option says landscape,
  // and only 0 lets the option decide.
  deviceMode->landscape = orientationOverride < 0 || (orientationOverride == 0 && chosen != 0);
  // Cleared so that the override serves one job only.
  orientationOverride = 0;
  deviceMode->color = options.printInColor != 0;
  return true;
}

PrinterTarget PrintSetup::target() const {
  // The port holds the file path for the PDF printer and the queue name for the others. PrintJob
  // tells the two apart by whether the queue is empty.
  if (printerDriver == kPdfDriver) return {"", printerPort};
  return {printerPort, ""};
}

double PrintSetup::scaleFactor() const {
  return options.textSize == 1 ? std::atof(options.textPercent.c_str()) / 100 : 1.0;
}
// Unlike scaleFactor, this and spoolScale ignore the size option, so "80" gives 0.8 even when
// graphSize is 1.
double PrintSetup::graphScale() const { return std::atof(options.graphPercent.c_str()) / 100; }
double PrintSetup::spoolScale() const { return std::atof(options.spoolPercent.c_str()) / 100; }

// The former display is returned so that a caller can put it back; null removes the display.
PrintProgress* installPrintProgress(PrintProgress* progress) { return std::exchange(theProgress, progress); }

std::string_view cancelReason(int32_t status) {
  switch (status) {
    case -1: return "by user.";
    case -3: return "from Print Manager.";
    case -4: return "- Insufficient disk space.";
    case -5: return "- Insufficient memory.";
    default: return "";
  }
}

// Adding half the divisor rounds to the nearest whole unit: at 720 dots per inch, 736 / 32 gives
// 23, where plain division would give 22.
int32_t doubleLineGap(int32_t dotsPerInch) { return (dotsPerInch + 16) / 32; }

PrintJob::PrintJob() = default;

std::string PrintJob::documentName(const std::optional<std::string_view>& title) {
  if (!title) return "Tamrix Doc";
  const std::string_view cut = title->substr(0, kDocumentNameChars);
  return cut.empty() ? std::string("Untitled") : std::string(cut);
}

bool PrintJob::begin(PrintSetup& setup, PrintOptionsStore& settings, bool forGraph,
                     const std::optional<std::string_view>& title) {
  // The running test stands first, so a refused call neither reloads the settings nor uses up the
  // orientation override.
  if (surface_ != nullptr || !setup.prepareDevice(settings, forGraph)) return false;
  const PrinterTarget target = setup.target();
  if (!target.queue.empty() && !isUsableQueueName(target.queue)) return false;
  const PaperSize paper = paperSizeOf(setup.deviceMode->paper);
  // Paper is in points and begin takes inches: Letter is 612 / 72 = 8.5 by 11, or 11 by 8.5 once
  // swapped for landscape.
  double width = paper.widthPoints / 72;
  double height = paper.heightPoints / 72;
  if (setup.deviceMode->landscape) std::swap(width, height);
  if (!begin(target, width, height)) return false;
  // Set only after the inner begin, which clears device_; set earlier, the record would be lost
  // and finish would send `lp` no paper or orientation.
  device_ = setup.deviceMode;
  // The display is told only once the surface exists, so a failed begin shows nothing.
  // showingProgress_ makes finish pair this with ended().
  if (theProgress != nullptr) {
    theProgress->started(documentName(title), setup.printerName, setup.printerPort);
    showingProgress_ = true;
  }
  return true;
}

PrintJob::~PrintJob() {
  // A job still running is finished normally, so its pages are submitted or kept, not discarded.
  // The result has nowhere to go.
  if (surface_ != nullptr) (void)finish();
}

bool PrintJob::begin(const PrinterTarget& target, double pageWidthInches, double pageHeightInches) {
  if (!target.isSetUp() || surface_ != nullptr) return false;
  target_ = target;
  widthInches_ = pageWidthInches;
  heightInches_ = pageHeightInches;
  status_ = 0;
  // Keeps a job begun directly on a target from passing on the paper and colour of an earlier job.
  device_.reset();
  // A file printer writes its own file; a queue gets a spool file of ours.
  pdfPath_ = target.queue.empty() ? target.file : spoolFilePath();
  auto surface = std::make_unique<draw::VectorSurface>(draw::VectorSurface::Format::Pdf, pdfPath_,
                                                       pageWidthInches * 72, pageHeightInches * 72);
  // surface_ is still null here, so the job does not count as running and begin may be tried
  // again.
  if (!surface->isValid()) return false;
  surface_ = std::move(surface);
  verticalPosition = 0;
  startPageCanvas();
  return true;
}

void PrintJob::startPageCanvas() {
  canvas_ = std::make_unique<draw::Canvas>(*surface_);
  // Device units of a tenth of a point keep the placement of a graph's
  // metafile-sized drawing.
  cairo_scale(canvas_->context(), 72.0 / kUnitsPerInch, 72.0 / kUnitsPerInch);
}

draw::Canvas& PrintJob::canvas() {
  // Needs a running job. The reference dies with the page: newPage and finish destroy the canvas,
  // so fetch it again afterwards.
  assert(canvas_ != nullptr && "no print job is running");
  return *canvas_;
}

PageRect PrintJob::pageMargins() const { return pageMargins(false, PrintOptions{}); }

PageRect PrintJob::pageMargins(bool halfInchTopBottom, const PrintOptions& options) const {
  const auto units = [](double inches) { return static_cast<int32_t>(std::lround(inches * kUnitsPerInch)); };
  // On portrait Letter this gives 360, 720, 5760, 7344, or 360 and 7560 for top and bottom with
  // half-inch margins.
  PageRect r{units(0.5), units(halfInchTopBottom ? 0.5 : 1), units(widthInches_ - 0.5),
             units(heightInches_ - (halfInchTopBottom ? 0.5 : 0.8))};
  if (halfInchTopBottom && options.graphSize == 4) {
    // f is the share to take away, half of it on each side. At 50 percent, portrait Letter shrinks
    // from 360, 360, 5760, 7560 to 1710, 2160, 4410, 5760. Above 100 percent f is negative and the
    // rectangle grows beyond the margins.
    const double f = 1 - std::atof(options.graphPercent.c_str()) / 100;
    const auto inX = static_cast<int32_t>(f * (r.right - r.left) / 2);
    const auto inY = static_cast<int32_t>(f * (r.bottom - r.top) / 2);
    r = {r.left + inX, r.top + inY, r.right - inX, r.bottom - inY};
  }
  return r;
}

int32_t PrintJob::pageWidth() const { return static_cast<int32_t>(std::lround(widthInches_ * kUnitsPerInch)); }
int32_t PrintJob::pageHeight() const { return static_cast<int32_t>(std::lround(heightInches_ * kUnitsPerInch)); }

int32_t PrintJob::linesPerPage(int32_t reserved, int32_t lineHeight) const {
  if (lineHeight <= 0) return 0;
  const PageRect r = pageMargins();
  // The added quarter line lets a last line overrun the margin slightly: on portrait Letter 6624
  // units hold 39 lines of 170, although those need 6630.
  return (r.bottom - r.top - reserved + lineHeight / 4) / lineHeight;
}

void PrintJob::setRuling(double lineHeight, double scale) {
  // Until this is called the gaps and the offset are 0 and double rules coincide. At scale 1 with
  // lines of 120 the gap is 23 and the offset floor(48.5) - 1 = 47, so the rules fall 47 and 70
  // below y.
  verticalGap_ = scale * doubleLineGap(kUnitsPerInch);
  horizontalGap_ = verticalGap_;
  ruleOffset_ = std::floor((lineHeight - verticalGap_) / 2) - 1;
}

void PrintJob::selectFont(const draw::FontSpec& font) { canvas().setFont(font); }

void PrintJob::textOut(double x, double y, std::string_view text) { canvas().drawText(x, y, text); }

double PrintJob::textWidth(std::string_view text) { return draw::measureTextWidth(canvas().font(), text); }

void PrintJob::line(double x1, double y1, double x2, double y2) {
  // The pen is set for every line, so no earlier drawing can change its look; its width is 720 /
  // 250 + 1 = 3 units.
  canvas().setPen(draw::Pen{draw::Rgb{0, 0, 0}, static_cast<double>(penWidth())});
  canvas().drawLine(x1, y1, x2, y2);
}

void PrintJob::grayRect(double left, double top, double right, double bottom) {
  canvas().fillRect(draw::Box{left, top, right - left, bottom - top}, draw::Rgb{128, 128, 128});
}

void PrintJob::dot(double left, double top, double right, double bottom) {
  const draw::Rgb black{0, 0, 0};
  canvas().drawEllipse(draw::Box{left, top, right - left, bottom - top}, &black, false);
}

void PrintJob::doubleRule(double x1, double x2, double y) {
  line(x1, y + ruleOffset_, x2, y + ruleOffset_);
  line(x1, y + ruleOffset_ + verticalGap_, x2, y + ruleOffset_ + verticalGap_);
}

void PrintJob::tableBox(double left, double top, double right, double bottom, double ruleY, bool boxAroundTables) {
  if (!boxAroundTables) return;
  // Since 0 means no rule, a rule at the very top of the page cannot be asked for.
  if (ruleY != 0) doubleRule(left, right, ruleY);
  draw::Canvas& c = canvas();
  // Set again because no line() has run when ruleY is 0.
  c.setPen(draw::Pen{draw::Rgb{0, 0, 0}, static_cast<double>(penWidth())});
  // With offset 47 and gap 23, a table from 1000 to 2000 gets an inner box from 953 to 2047 and an
  // outer one from 930 to 2070. Sideways only the outer box is wider, by 23 on each side.
  c.drawRect(draw::Box{left, top - ruleOffset_, right - left, bottom - top + 2 * ruleOffset_});
  c.drawRect(draw::Box{left - horizontalGap_, top - ruleOffset_ - verticalGap_, right - left + 2 * horizontalGap_,
                       bottom - top + 2 * (ruleOffset_ + verticalGap_)});
}

void PrintJob::checkCancelled() {
  // Once the status is negative the display is not asked again, so a cancel sticks until the next
  // begin. Drawing is not stopped by it; a caller has to look at status().
  if (showingProgress_ && status_ == 0 && theProgress != nullptr && theProgress->cancelled()) status_ = kCancelledByUser;
}

void PrintJob::newPage() {
  if (surface_ == nullptr) return;
  checkCancelled();
  // The old canvas goes before the page is emitted, so nothing can still draw through it.
  canvas_.reset();
  surface_->showPage();
  verticalPosition = 0;
  startPageCanvas();
}

bool PrintJob::finish() {
  if (surface_ == nullptr) return false;
  checkCancelled();
  canvas_.reset();
  surface_->finish();
  // Read after finish(), when the PDF has been written out and write errors have shown, and before
  // the surface is released.
  const bool written = cairo_surface_status(surface_->cairoSurface()) == CAIRO_STATUS_SUCCESS;
  surface_.reset();
  if (showingProgress_) {
    // The display closes before `lp` runs, so the wait for the spooler can no longer be cancelled
    // from it.
    theProgress->ended();
    showingProgress_ = false;
  }
  // Tested before the target, so a cancelled print to a file is removed as well.
  if (status_ < 0) {
    // A cancelled document is not handed on, and no part of it is kept.
    removeFile(pdfPath_);
    return false;
  }
  // A failed write or submission leaves status_ at 0, which lets a caller tell it from a cancel.
  if (target_.queue.empty()) return written;
  bool ok = written;
  if (ok) {
    // The queue name is one argument of its own: no shell sees it. Silent
    // (-s): the print system's "request id is ..." line would otherwise go
    // to the program's standard output, between what PRINT writes there.
    std::vector<std::string> arguments = {"lp", "-s", "-d", target_.queue};
    // Without a device record `lp` gets no options and the queue's own defaults apply.
    if (device_) {
      arguments.insert(arguments.end(), {"-o", "media=" + device_->paper, "-o",
                                         std::string("orientation-requested=") + (device_->landscape ? "4" : "3"),
                                         "-o", std::string("print-color-mode=") + (device_->color ? "color" : "monochrome")});
    }
    // The "--" ends the options, so a path beginning with a dash is still taken as the file.
    arguments.insert(arguments.end(), {"--", pdfPath_});
    auto child = ChildProcess::start(arguments);
    // Only a normal exit with code 0 within 60 seconds counts; a child still running after that is
    // killed below.
    ok = child != nullptr && child->wait(kSpoolerTimeoutMs) == ChildProcess::Wait::kExited &&
         child->exitStatus() == 0;
    if (child != nullptr && child->running()) child->kill();
  }
  // Comes after the wait because `lp` reads the file while it runs; it is reached when the
  // submission failed too.
  removeFile(pdfPath_);
  return ok;
}

}  // namespace tamrix::platform
