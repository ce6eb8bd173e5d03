/*
 * Sends a view to a file, a spool object or a frozen copy, as the print settings say, and tells
 * the caller whether the printer still has to print it. printToDestination picks the branch; files
 * are written through an output filter into a disk spool, with a word processor as the way out
 * when the file cannot be opened. The settings, the installed spool output, printer and options
 * asker, and the flag for printing from a window are process-wide. The install functions return
 * what they replace, so that a caller can put it back. An answer of 1 covers failures too, so
 * callers must look at the pending error.
 */
#include "output/spool/print_destination.h"

#include <memory>
#include <utility>

#include "objects/nobject.h"
#include "objects/object_list.h"
#include "objects/page.h"
#include "objects/status_message.h"
#include "objects/view_object.h"
#include "output/sinks/output_filter.h"
#include "output/spool/rtf_filter.h"
#include "output/sinks/spool.h"
#include "output/spool/word_link.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

namespace {

constexpr int32_t kGraphOptionBit = 16;
constexpr int32_t kMemorySpoolCapacity = 2000;

// Returns the slot by reference, so that installing and reading use the same pointer. A static
// inside the function is ready at first use, even when an installer runs during program start.
SpoolObjectOutput*& spoolObjectOutput() {
  static SpoolObjectOutput* output = nullptr;
  return output;
}

ViewPrinter*& viewPrinter() {
  static ViewPrinter* printer = nullptr;
  return printer;
}

// Whether the view's class writes itself through the output filters: graphs,
// tables, texts (with programs and systems) and spools.
bool writesOutput(int32_t type) {
  return type == typecode::kGraph || type == typecode::kTable || type == typecode::kText ||
         type == typecode::kProgram || type == typecode::kSystem || type == typecode::kSpool;
}

// The part of the view to write: a table's selected range when asked, else
// all of it.
OutputRange rangeFor(const viewObject& view, int32_t firstColumn, int32_t lastColumn, int32_t firstRow,
                     int32_t lastRow) {
  // Both ends of the selection are inclusive: rows 2 to 5 give firstRow 2 and rowCount 4. A
  // negative or reversed bound leaves the range at its defaults.
  const PrintSettings& settings = printSettings();
  OutputRange range;
  range.fullFormatting = settings.fullFormatting;
  range.spoolOption1 = settings.spoolOption1;
  range.spoolOption2 = settings.spoolOption2;
  if (view.typeCode() == typecode::kTable && settings.selectionOnly && firstRow >= 0 && lastRow >= firstRow &&
      firstColumn >= 0 && lastColumn >= firstColumn) {
    range.firstRow = firstRow;
    range.rowCount = lastRow - firstRow + 1;
    range.firstColumn = firstColumn;
    range.columnCount = lastColumn - firstColumn + 1;
  }
  return range;
}

// Writes the view to an RTF, text or CSV file: an existing file is extended
// (an RTF document continues), a new one is started. A file that cannot be
// written is handed to a word processor that holds it open.
int32_t printToFile(viewObject& view, int32_t format, const std::string& fileName,
                    const char* missingNameText, const OutputRange& range) {
  // Failures answer 1 so that the caller does not go on to print the view on the printer.
  if (threadErrorPending()) return 1;
  if (fileName.empty()) {
    threadErrorSetWithTexts(errorcode::kMessageText, vstring(missingNameText), vstring());
    return 1;
  }
  vstring given;
  given.assignView(fileName);
  const vstring path(resolveFilePath(given, defaultDirectory()));
  if (threadErrorPending()) return 1;
  const bool rtf = format == outputformat::kRtf;
  std::unique_ptr<OutputFilter> filter = createOutputFilter(format);
  // Must be asked before the spool opens the path, because opening it to create would make the
  // file exist.
  const bool exists = fileExists(path);

  DiskSpool disk(path, exists ? kSpoolExtend : kSpoolCreate);
  if (!disk.isOpen()) {
    // The complete output, from header to trailer, is built in memory here, as it goes to the
    // other program in one piece.
    RamSpool memory(kMemorySpoolCapacity);
    ProgramTextSpool text(memory);
    // RTF goes into the memory spool directly; text and CSV pass through the text spool, which
    // must be finished before the memory is read.
    Spool& out = rtf ? static_cast<Spool&>(memory) : text;
    filter->writeHeader(out);
    (void)view.writeOutput(*filter, out, range);
    filter->writeTrailer(out);
    if (!rtf) text.finish();
    if (threadErrorPending()) return 1;
    std::string_view data = memory.content();
    // Drops one closing null, so that it is not sent as part of the text.
    if (!data.empty() && data.back() == '\0') data.remove_suffix(1);
    const std::string_view wordFormat = rtf ? kWordRtfFormat : kWordTextFormat;
    // Zero means that the text was not taken; only then is the failure to open the file reported,
    // with the system's reason.
    if (sendTextToWordDocument(path, kWordEndOfDocumentItem, data, wordFormat) == 0) {
      threadErrorSetWithTexts(printerror::kUnableToOpen, vstring(), fileWithSystemReason(path.view(), disk.openError()));
    }
    return 1;
  }
  if (exists) {
    if (rtf) {
      // The existing document is made ready for more output first; the trailer written after the
      // view then ends it again.
      filter->prepareToExtend(disk);
      if (threadErrorPending()) return 1;
      disk.writeCString("\r\n");
    } else {
      disk.seekToEnd();
    }
  } else if (rtf) {
    static_cast<RTFFilter&>(*filter).writeDocumentHeader(disk);
  }
  if (rtf) {
    (void)view.writeOutput(*filter, disk, range);
    filter->writeTrailer(disk);
  } else {
    // The view's texts in one form (the code page, or UTF-8 throughout).
    ProgramTextSpool text(disk);
    // Only a new file gets the header, so a file that grows over several prints has it once.
    if (!exists) filter->writeHeader(text);
    (void)view.writeOutput(*filter, text, range);
    // Sets this output apart from what a later print appends.
    text.writeCString("\r\n\r\n\r\n");
    // The text spool writes into the disk spool, so it has to be finished before the disk spool is
    // closed.
    text.finish();
  }
  // When closing fails, the message that reports success is not shown.
  if (!disk.close()) return 1;
  showStatusMessage(vstring("Output directed to ").append(path));
  return 1;
}

// Answers 0 when the view gives no copy, which leaves the view to the printer, and 1 for a missing
// page or a failed rename.
int32_t freezeCopy(viewObject& view) {
  if (threadErrorPending()) return 0;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return 1;
  }
  std::unique_ptr<nobject> copy(view.frozenCopy());
  if (copy == nullptr) return 0;
  vstring base;
  base.assignView(printSettings().freezeName);
  // An empty setting falls back to the default name, so the search for a free name has a base.
  if (base.isEmpty()) base = "OUTPUT";
  base.upperCaseAll();
  int32_t counter = 1;
  const vstring name(page->objects().nextFreeName(base, &counter));
  // Until the rename succeeds the unique_ptr owns the copy, so an early return here destroys it.
  if (threadErrorPending() || !copy->rename(name, true, true)) return 1;
  // The page owns the named copy now.
  (void)copy.release();
  showStatusMessage(vstring("Output frozen as ").append(name));
  return 1;
}

double spoolScaleFor(const viewObject& view) {
  const PrintSettings& settings = printSettings();
  const int32_t type = view.typeCode();
  // Tables and texts use the typed scale directly and ignore the graph scale mode.
  if (type == typecode::kTable || type == typecode::kText)
    return settings.typedScale > 0 ? settings.typedScale : 1.0;
  if (type != typecode::kGraph) return 1.0;
  switch (settings.graphScaleMode) {
    case 0: return 0.75;
    case 2: return 1.2;
    case 3: return settings.typedScale > 0 ? settings.typedScale : 1.0;
    default: return 1.0;
  }
}

int32_t printToSpoolObject(viewObject& view) {
  if (threadErrorPending()) return 0;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return 1;
  }
  vstring name;
  name.assignView(printSettings().spoolName);
  name.upperCaseAll();
  if (name.isEmpty()) {
    threadErrorSet(printerror::kNoSpoolName);
    return 1;
  }
  nobject* found = page->findObject(name, 0, false);
  // Finding nothing is no error: the null pointer goes on to appendToSpool, which then starts a
  // new spool of that name.
  if (found != nullptr && found->typeCode() != typecode::kSpool) {
    threadErrorSet(printerror::kNotASpool);
    return 1;
  }
  SpoolObjectOutput* output = spoolObjectOutput();
  if (output == nullptr) {
    threadErrorSetWithTexts(errorcode::kInternal, vstring(),
                            vstring("- output spool objects are not available"));
    return 1;
  }
  // The call returns nothing, so a failure inside it can show only as a pending error.
  output->appendToSpool(found, name, view, spoolScaleFor(view), printSettings().graphOptionFlag);
  return 1;
}

}  // namespace

PrintSettings& printSettings() {
  static PrintSettings settings;
  return settings;
}

void setGraphOptionFlag(int32_t& flags, bool on) {
  if (on) {
    flags |= kGraphOptionBit;
  } else {
    flags &= ~kGraphOptionBit;
  }
}

SpoolObjectOutput* installSpoolObjectOutput(SpoolObjectOutput* output) {
  return std::exchange(spoolObjectOutput(), output);
}

ViewPrinter* installViewPrinter(ViewPrinter* printer) { return std::exchange(viewPrinter(), printer); }

namespace {
PrintOptionsAsker theAsker = nullptr;
bool fromWindow = false;
}  // namespace

PrintOptionsAsker installPrintOptionsAsker(PrintOptionsAsker asker) { return std::exchange(theAsker, asker); }

// Keeps the earlier value, so that when scopes are nested the inner one's end leaves the flag set
// for the outer one.
PrintFromWindowScope::PrintFromWindowScope() : previous_(std::exchange(fromWindow, true)) {}
PrintFromWindowScope::~PrintFromWindowScope() { fromWindow = previous_; }

bool askPrintOptions(const char* templateName, bool selectionAvailable, bool headersAvailable) {
  if (!fromWindow || theAsker == nullptr) return true;
  // The dialog asks once; what the view prints inside it is not asked again.
  fromWindow = false;
  const int32_t answer = theAsker(templateName, selectionAvailable, headersAvailable);
  // The flag was true on entry, or the function would have returned at the top, so this restores
  // it for the next view printed in the same scope.
  fromWindow = true;
  // Only 2 stops the print; -1, for no printer to set up, lets it go on.
  return answer != 2;
}

void printOnPrinter(viewObject& view, const vstring& title) {
  if (threadErrorPending()) return;
  if (viewPrinter() == nullptr) {
    threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring("- no printer is available"));
    return;
  }
  viewPrinter()->printView(view, title);
}

int32_t printToDestination(viewObject& view, const vstring& /*name*/, int32_t firstColumn, int32_t lastColumn,
                           int32_t firstRow, int32_t lastRow) {
  const PrintSettings& settings = printSettings();
  // The printer choice comes before the destination, which may still hold an earlier value.
  if (settings.toPrinter) return 0;
  const int32_t type = view.typeCode();
  const bool graph = type == typecode::kGraph;
  const OutputRange range = rangeFor(view, firstColumn, lastColumn, firstRow, lastRow);
  switch (settings.destination) {
    case printdestination::kRtfFile:
      if (!writesOutput(type)) return 0;
      return printToFile(view, outputformat::kRtf, settings.rtfFile,
                         "Must specify a RTF spool file from the print dialog.", range);
    case printdestination::kTextFile:
      // Graphs are turned away here although writesOutput accepts them, since only the RTF branch
      // takes them; 0 leaves them to the printer.
      if (graph || !writesOutput(type)) return 0;
      return printToFile(view, outputformat::kText, settings.textFile,
                         "Must specify a text spool file from the print dialog.", range);
    case printdestination::kCsvFile:
      if (graph || !writesOutput(type)) return 0;
      return printToFile(view, outputformat::kCsv, settings.csvFile,
                         "Must specify a CSV spool file from the print dialog.", range);
    // Freezing and spooling do not go through the output filters here, so neither branch asks
    // writesOutput.
    case printdestination::kFrozenCopy: return freezeCopy(view);
    case printdestination::kSpoolObject: return printToSpoolObject(view);
    default: return 0;
  }
}

}  // namespace tamrix
