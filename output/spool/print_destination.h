#pragma once
// Where printed views go instead of the printer: an RTF, text or CSV file, a
// spool object of the page, or a frozen copy of the view. The print dialog
// keeps the choices in the print settings; each view class's print asks
// printToDestination first and prints on the printer only when it answers 0.

#include <cstdint>
#include <string>

#include "runtime/error_codes.h"

namespace tamrix {

class nobject;
class viewObject;
class vstring;

namespace printdestination {
inline constexpr int32_t kRtfFile = 0;
inline constexpr int32_t kTextFile = 1;
inline constexpr int32_t kFrozenCopy = 2;
inline constexpr int32_t kSpoolObject = 3;
inline constexpr int32_t kCsvFile = 4;
}  // namespace printdestination

// Error codes of the destinations.
namespace printerror {
inline constexpr int32_t kUnableToOpen = errorcode::kUnableToOpen;
inline constexpr int32_t kNoSpoolName = 1544;
inline constexpr int32_t kNotASpool = 1545;
}  // namespace printerror

// The print settings the print dialog keeps.
struct PrintSettings {
  // Set when output goes to the printer.
  bool toPrinter = true;
  int32_t destination = printdestination::kRtfFile;
  std::string rtfFile;
  std::string textFile;
  std::string csvFile;
  std::string spoolName;
  // The base of the names of frozen copies.
  std::string freezeName = "OUTPUT";
  // Tables: only the selected cell range, and the flag the table writer takes.
  bool selectionOnly = false;
  bool fullFormatting = true;
  // The two options with which spools write themselves.
  int32_t spoolOption1 = 0;
  int32_t spoolOption2 = 0;
  // Graphs sent to a spool: 0 gives 0.75, 2 gives 1.2, 3 the typed scale,
  // other modes 1.0; the typed scale (0: none) also serves tables and texts.
  int32_t graphScaleMode = 1;
  double typedScale = 0;
  bool graphOptionFlag = false;
  // The size of printed graphs: 0 large (125%), 2 small (75%), 3 scaled,
  // other values normal.
  int32_t graphPrintSize = 1;
};

// The process-wide settings.
PrintSettings& printSettings();

// Sets or clears bit value 16 of a graph option word.
void setGraphOptionFlag(int32_t& flags, bool on);

// What the spool destination needs of spool objects: the spool object
// installs it. Without one the spool destination is error 500.
class SpoolObjectOutput {
 public:
  virtual ~SpoolObjectOutput() = default;
  // Adds the view's source object at the end of the spool, or of a new
  // empty spool named `name` when `spool` is null, at the scale; the graph
  // option flag goes to graphs before they are added.
  virtual void appendToSpool(nobject* spool, const vstring& name, viewObject& view, double scale,
                             bool graphOptionFlag) = 0;
};
SpoolObjectOutput* installSpoolObjectOutput(SpoolObjectOutput* output);

// What prints views on a printer: the application's print jobs install it,
// and a run without windows installs one that writes the view as text to
// standard output. Without one printing on the printer is an internal error.
class ViewPrinter {
 public:
  virtual ~ViewPrinter() = default;
  virtual void printView(viewObject& view, const vstring& title) = 0;
};
ViewPrinter* installViewPrinter(ViewPrinter* printer);

// The print options asked before a view prints from its window: the
// windows install the print options dialog (a template name of its kinds,
// "PRINTOPT_TEXT", "PRINTOPT_GRAPH" or "PRINTOPT_SPOOL"); it answers 1 to go
// on, 2 when the user cancelled, -1 when there is no printer to set up.
using PrintOptionsAsker = int32_t (*)(const char* templateName, bool selectionAvailable, bool headersAvailable);
PrintOptionsAsker installPrintOptionsAsker(PrintOptionsAsker asker);
// While one lives the print of a view asks for the options first: the
// window's Print sets it; a program's PRINT prints with the stored options.
class PrintFromWindowScope {
 public:
  PrintFromWindowScope();
  ~PrintFromWindowScope();
  PrintFromWindowScope(const PrintFromWindowScope&) = delete;
  PrintFromWindowScope& operator=(const PrintFromWindowScope&) = delete;

 private:
  bool previous_;
};
// False when the user cancelled the options asked for; true otherwise (no
// window asked, no asker installed, or no printer).
bool askPrintOptions(const char* templateName, bool selectionAvailable = false, bool headersAvailable = false);
// The installed printer's print of the view.
void printOnPrinter(viewObject& view, const vstring& title);

// Sends the view to the destination of the print settings: 1 when the
// output went there or failed with an error (998 without a file name, 46
// when the file can be neither written nor handed to the word processor that
// holds it, 20 without a page, 1544 without a spool name, 1545 when the name
// belongs to another kind of object); 0 when the caller is to print it on
// the printer (the printer chosen, a graph sent to a text or CSV file, a
// view without output of that kind). The cell range applies to tables when
// the settings ask for the selection only.
int32_t printToDestination(viewObject& view, const vstring& name, int32_t firstColumn, int32_t lastColumn,
                           int32_t firstRow, int32_t lastRow);

}  // namespace tamrix
