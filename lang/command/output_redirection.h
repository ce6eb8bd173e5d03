#pragma once
// OUTPUT: what commands print goes to a text, CSV or RTF file, a spool
// object or frozen output objects instead of the printer, until OUTPUT OFF
// (CommandProcessor::redirectOutput). The redirection's state lives beside
// the print settings (objects/print_destination.h), which keep the stored
// target names and the destination the print route of views reads; the
// command-line capture of the program interpreter follows the same target.
// The printer-on flag that PON and POFF switch is the command processor's
// print mode (runtime/program_state.h); CommandProcessor::printRequested is
// the print decision of object commands.

#include <cstdint>
#include <string>

namespace tamrix {

// The flags of the redirection; the target names are the print settings'.
struct OutputRedirection {
  bool off = false;        // set by OUTPUT OFF: the previous target then counts as none
  bool active = false;     // a target is chosen
  bool commands = false;   // option C: a program's lines go to the target while PON is on
  bool allOutput = false;  // option I: typed lines go to the target, and results print to an RTF target
  int32_t targetKind = 0;  // printdestination:: kRtfFile, kTextFile, kFrozenCopy, kSpoolObject, kCsvFile
  // "Output(T) = results" and the like, for the status display.
  std::string indicatorText;
};

OutputRedirection& outputRedirection();

// Limits of the stored names: a file or spool name has fewer than 128
// characters, a frozen output name fewer than 18.
inline constexpr int32_t kMaxOutputPathLength = 127;
inline constexpr int32_t kMaxFrozenNameLength = 17;

// Puts OUTPUT beside its word and installs the print decision into the
// object command route; start-up calls it.
void registerOutputCommands();

}  // namespace tamrix
