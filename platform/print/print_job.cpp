#include "platform/print/print_job.h"

#include <cairo.h>
#include <unistd.h>

#include <cassert>
#include <cmath>
#include <cstdio>

#include "platform/draw/canvas.h"
#include "platform/sys/child_process.h"
#include "platform/sys/file_access.h"

namespace tamrix::platform {

namespace {

constexpr int32_t kSpoolerTimeoutMs = 60000;

std::string spoolFilePath() {
  const char* base = std::getenv("TMPDIR");
  static int32_t counter = 0;
  return std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tamrix-print-" +
         std::to_string(getpid()) + "-" + std::to_string(++counter) + ".pdf";
}

}  // namespace

PrintSetup& printSetup() {
  static PrintSetup setup;
  return setup;
}

PrintJob::PrintJob() = default;

PrintJob::~PrintJob() {
  if (surface_ != nullptr) (void)finish();
}

bool PrintJob::begin(const PrinterTarget& target, double pageWidthInches, double pageHeightInches) {
  if (!target.isSetUp() || surface_ != nullptr) return false;
  target_ = target;
  widthInches_ = pageWidthInches;
  heightInches_ = pageHeightInches;
  // A file printer writes its own file; a queue gets a spool file of ours.
  pdfPath_ = target.queue.empty() ? target.file : spoolFilePath();
  auto surface = std::make_unique<draw::VectorSurface>(draw::VectorSurface::Format::Pdf, pdfPath_,
                                                       pageWidthInches * 72, pageHeightInches * 72);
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
  assert(canvas_ != nullptr && "no print job is running");
  return *canvas_;
}

PageRect PrintJob::pageMargins() const {
  const auto units = [](double inches) { return static_cast<int32_t>(std::lround(inches * kUnitsPerInch)); };
  return {units(0.5), units(1), units(widthInches_ - 0.5), units(heightInches_ - 0.8)};
}

void PrintJob::newPage() {
  if (surface_ == nullptr) return;
  canvas_.reset();
  surface_->showPage();
  verticalPosition = 0;
  startPageCanvas();
}

bool PrintJob::finish() {
  if (surface_ == nullptr) return false;
  canvas_.reset();
  surface_->finish();
  const bool written = cairo_surface_status(surface_->cairoSurface()) == CAIRO_STATUS_SUCCESS;
  surface_.reset();
  if (target_.queue.empty()) return written;
  bool ok = written;
  if (ok) {
    // The queue name is one argument of its own: no shell sees it.
    auto child = ChildProcess::start({"lp", "-d", target_.queue, "--", pdfPath_});
    ok = child != nullptr && child->wait(kSpoolerTimeoutMs) == ChildProcess::Wait::kExited &&
         child->exitStatus() == 0;
    if (child != nullptr && child->running()) child->kill();
  }
  removeFile(pdfPath_);
  return ok;
}

}  // namespace tamrix::platform
