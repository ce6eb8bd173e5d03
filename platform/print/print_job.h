#pragma once
// Printing: pages are drawn on a PDF surface and then either handed to the
// print spooler (`lp -d QUEUE`) for a configured queue or kept as the PDF
// file that a print-to-file printer names. The print settings that fitting
// a picture to the page reads and writes are process-wide.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tamrix::draw {
class Canvas;
struct FontSpec;
class VectorSurface;
}  // namespace tamrix::draw

namespace tamrix::platform {

// The printer pages go to: a print queue, or else a PDF file to keep.
struct PrinterTarget {
  std::string queue;
  std::string file;
  bool isSetUp() const { return !queue.empty() || !file.empty(); }
};

// The user's print options (the "Printers" section of the settings file),
// as the print options dialog edits them as a whole.
struct PrintOptions {
  int32_t boxAroundTables = 1;  // printed tables are framed by a double box
  int32_t spoolApplyMode = 0;
  int32_t printRange = 0;  // 0 the whole view, 1 its selection
  int32_t graphOrientation = 0;  // 0 portrait, 1 landscape
  int32_t textOrientation = 0;
  int32_t spoolJustification = 1;  // 0 left, 1 centre, 2 centre graphs only
  int32_t spoolChildSize = 0;      // 0 native, 1 screen proportional
  int32_t graphSize = 4;  // 0 75%, 1 100%, 2 large (120%), 3 percent of the graph, 4 scale to the page
  int32_t textSize = 1;   // 0 100%, 1 the text percent
  int32_t spoolSize = 0;  // 0 100%, 1 the spool percent
  int32_t graphPosition = 1;  // 0 top, 1 centre, 2 bottom of the page
  int32_t printInColor = 0;
  int32_t spoolIncludeTitles = 0;
  int32_t spoolIncludeComments = 0;
  int32_t includeHeaders = 0;
  std::string textPercent = "80";
  std::string graphPercent = "80";
  std::string spoolPercent = "80";
  int32_t toPrinter = 1;
  int32_t toRedirect = 0;
  int32_t redirectKind = 0;  // 0 RTF, 1 text, 2 frozen objects, 3 spool, 4 CSV
  std::string baseObjectName = "OUT";
  std::string textFileName;
  std::string rtfFileName;
  std::string spoolName = "SPOOL01";
  std::string csvFileName;
  int32_t spoolPrintMode = 0;  // 0 continuous, 1 print to fit, 2 individual
  // While a spool prints its members on shared pages (device units): where
  // the next one starts, their left offset and the bottom of the last one.
  int32_t nextTop = 0;
  int32_t objectLeft = 0;
  int32_t lastBottom = 0;
  // 1 while a view prints as a job of its own, 0 inside a spool's job.
  int32_t standalone = 1;
  float childScale = 1;
  std::string redirectionLabel;
};

// The paper, orientation and colour of the chosen printer's jobs: what the
// spooler is told with each job.
struct DeviceMode {
  std::string printer;  // the printer this record belongs to
  std::string paper = "Letter";
  bool landscape = false;
  bool color = false;
};

// The settings the print options are read from and written to: the keys of
// the "Printers" section, a missing key reading as "none".
class PrintOptionsStore {
 public:
  virtual ~PrintOptionsStore() = default;
  virtual std::string read(std::string_view key) const = 0;
  virtual void write(std::string_view key, std::string_view value) = 0;
};

// The process-wide print object: the options, the chosen printer and its
// device record.
struct PrintSetup {
  PrintOptions options;
  std::string printerName;
  std::string printerPort;
  std::string printerDriver;
  std::optional<DeviceMode> deviceMode;
  // Taken once by the next device preparation: negative landscape,
  // positive portrait, 0 none.
  int32_t orientationOverride = 0;
  // A graph printed inside a spool at its own scale (sizeFactor).
  int32_t sizeFactorSwitch = 0;

  // The options' defaults before the first load.
  void reset();
  // Finds the printer (the one the settings name when it is installed,
  // else the system's default, written back) and reads the options;
  // false when there is no printer at all.
  bool load(PrintOptionsStore& settings);
  // Writes the options' keys (not the printer's).
  void storeOptions(PrintOptionsStore& settings) const;
  // The device record for a text (or graph) job: the orientation of its
  // kind, or the override, and the colour; false, with error 433 shown,
  // when the printer has none.
  bool prepareDevice(PrintOptionsStore& settings, bool forGraph);
  void copyOptionsFrom(const PrintSetup& other) { options = other.options; }
  // Where a job's pages go: the queue, or the PDF file of the PDF printer.
  PrinterTarget target() const;

  double scaleFactor() const;  // the text percent when the text size is custom, else 1
  double graphScale() const;
  double spoolScale() const;
};
PrintSetup& printSetup();

struct PageRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// What a running job shows while it prints (the "Printing" dialog of the
// windows, with its Cancel): the windows install it.
class PrintProgress {
 public:
  virtual ~PrintProgress() = default;
  virtual void started(std::string_view document, std::string_view printer, std::string_view port) = 0;
  // Whether the user cancelled since the job started (the events are
  // delivered first).
  virtual bool cancelled() = 0;
  virtual void ended() = 0;
};
// Installs the progress display; returns the one it replaces.
PrintProgress* installPrintProgress(PrintProgress* progress);

// The print status a cancelled job ends with, and the reason text of
// error 423 ("Printing cancelled") for a status.
inline constexpr int32_t kCancelledByUser = -1;
std::string_view cancelReason(int32_t status);

// The gap of a double line in device units at a resolution: 3 at 96 dots
// per inch.
int32_t doubleLineGap(int32_t dotsPerInch);

class PrintJob {
 public:
  // Device units of a printed page: 720 per inch.
  static constexpr int32_t kUnitsPerInch = 720;

  PrintJob();
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // The document's name: "Tamrix Doc" without a title, else the title's
  // first 40 characters, "Untitled" when they are empty.
  static std::string documentName(const std::optional<std::string_view>& title);

  // Starts the document on US letter paper (in inches); false when the
  // printer is not set up or its file cannot be made.
  [[nodiscard]] bool begin(const PrinterTarget& target, double pageWidthInches = 8.5, double pageHeightInches = 11);
  // Starts the document on the chosen printer with its device record for a
  // text (or graph) job: its paper, in its orientation; the progress display
  // shows the document, the printer and its port. False when the device
  // could not be prepared (error 433 was shown) or the file not made.
  [[nodiscard]] bool begin(PrintSetup& setup, PrintOptionsStore& settings, bool forGraph,
                           const std::optional<std::string_view>& title);
  bool isRunning() const { return surface_ != nullptr; }
  // The page's canvas, in device units; valid while the job runs.
  draw::Canvas& canvas();
  // The printable rectangle: half an inch left and right, an inch at the
  // top and 0.8 inch at the bottom, or half an inch at both with
  // `halfInchTopBottom`; with that flag and a graph scaled to the page,
  // shrunk around its centre to the graph percent.
  PageRect pageMargins() const;
  PageRect pageMargins(bool halfInchTopBottom, const PrintOptions& options) const;
  // The page's size in device units.
  int32_t pageWidth() const;
  int32_t pageHeight() const;
  // Whole lines of `lineHeight` within the margins, `reserved` kept free.
  int32_t linesPerPage(int32_t reserved, int32_t lineHeight) const;
  // The width of the job's pen: the resolution / 250 + 1.
  static int32_t penWidth() { return kUnitsPerInch / 250 + 1; }

  // The ruling of the job's lines of text: the gaps of double lines (the
  // double-line gap at the job's resolution times the text scale) and the
  // offset of a rule within a line of `lineHeight`.
  void setRuling(double lineHeight, double scale);
  double verticalGap() const { return verticalGap_; }
  double horizontalGap() const { return horizontalGap_; }
  double ruleOffset() const { return ruleOffset_; }
  // Drawing on the page in the job's pen and inks.
  void selectFont(const draw::FontSpec& font);
  void textOut(double x, double y, std::string_view text);
  // The width of a text in the selected font, in device units.
  double textWidth(std::string_view text);
  void line(double x1, double y1, double x2, double y2);
  void grayRect(double left, double top, double right, double bottom);
  void dot(double left, double top, double right, double bottom);
  // Two rules from x1 to x2, at y + the rule offset and a gap below.
  void doubleRule(double x1, double x2, double y);
  // The double box around a table from top to bottom (widened by the rule
  // offset, the outer box a gap out), with a double rule at ruleY unless it
  // is 0; nothing while boxes around tables are off.
  void tableBox(double left, double top, double right, double bottom, double ruleY, bool boxAroundTables);
  void newPage();
  // Ends the document and hands it to the spooler (or keeps the file);
  // false when the spooler refused it, the file could not be written or the
  // user cancelled (status() then says which).
  [[nodiscard]] bool finish();
  // The print status: 0, or negative once the job failed or was cancelled.
  int32_t status() const { return status_; }

  // Fields of a running job as the fitting of pictures uses them.
  int32_t verticalPosition = 0;
  int32_t leftPosition = 0;
  double graphScale = 1;
  int32_t bitmapPrinting = 0;
  int32_t colourMode = 1;
  int32_t fullWidth = 0;

 private:
  void startPageCanvas();
  void checkCancelled();

  PrinterTarget target_;
  std::optional<DeviceMode> device_;
  std::string pdfPath_;
  double widthInches_ = 8.5;
  double heightInches_ = 11;
  int32_t status_ = 0;
  bool showingProgress_ = false;
  double verticalGap_ = 0;
  double horizontalGap_ = 0;
  double ruleOffset_ = 0;
  std::unique_ptr<draw::VectorSurface> surface_;
  std::unique_ptr<draw::Canvas> canvas_;
};

}  // namespace tamrix::platform
