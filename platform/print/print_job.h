#pragma once
// Printing: pages are drawn on a PDF surface and then either handed to the
// print spooler (`lp -d QUEUE`) for a configured queue or kept as the PDF
// file that a print-to-file printer names. The print settings that fitting
// a picture to the page reads and writes are process-wide.

#include <cstdint>
#include <memory>
#include <string>

namespace tamrix::draw {
class Canvas;
class VectorSurface;
}  // namespace tamrix::draw

namespace tamrix::platform {

// The printer pages go to: a print queue, or else a PDF file to keep.
struct PrinterTarget {
  std::string queue;
  std::string file;
  bool isSetUp() const { return !queue.empty() || !file.empty(); }
};

// The process-wide print settings that fitting a graph to the page uses.
struct PrintSetup {
  int32_t pageSwitch = 1;   // each picture on a page of its own
  int32_t scaleMode = 4;    // 0 75%, 1 100%, 2 120%, 3 the user's percentage, 4 fit to the page
  std::string userPercent = "100";
  int32_t sizeFactorSwitch = 0;
  float sizeFactor = 1;
  int32_t verticalAlignment = 1;  // 0 top, 1 centred, 2 bottom
  int32_t pagePosition = 0;       // device units: the bottom of the last picture
  int32_t boxAroundTables = 1;    // printed tables are framed by a double box
};
PrintSetup& printSetup();

struct PageRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

class PrintJob {
 public:
  // Device units of a printed page: 720 per inch.
  static constexpr int32_t kUnitsPerInch = 720;

  PrintJob();
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // Starts the document on US letter paper (in inches); false when the
  // printer is not set up or its file cannot be made.
  [[nodiscard]] bool begin(const PrinterTarget& target, double pageWidthInches = 8.5, double pageHeightInches = 11);
  bool isRunning() const { return surface_ != nullptr; }
  // The page's canvas, in device units; valid while the job runs.
  draw::Canvas& canvas();
  // The printable rectangle within the margins: half an inch left and
  // right, an inch at the top, 0.8 inch at the bottom.
  PageRect pageMargins() const;
  void newPage();
  // Ends the document and hands it to the spooler (or keeps the file);
  // false when the spooler refused it or the file could not be written.
  [[nodiscard]] bool finish();

  // Fields of a running job as the fitting of pictures uses them.
  int32_t verticalPosition = 0;
  int32_t leftPosition = 0;
  double graphScale = 1;
  int32_t bitmapPrinting = 0;
  int32_t colourMode = 1;
  int32_t fullWidth = 0;

 private:
  void startPageCanvas();

  PrinterTarget target_;
  std::string pdfPath_;
  double widthInches_ = 8.5;
  double heightInches_ = 11;
  std::unique_ptr<draw::VectorSurface> surface_;
  std::unique_ptr<draw::Canvas> canvas_;
};

}  // namespace tamrix::platform
