/*
 * Appends echoed command lines to an RTF, CSV or text file. Once installed, captureEcho receives a
 * line from the interpreter, gathers the run state and the shared settings, and passes the line on
 * only if commandCaptureWanted agrees. The settings are one object for the whole process and are
 * read afresh for each line, so a change applies from the next command. The file is opened and
 * closed again for every line.
 */
#include "lang/program/command_capture.h"

#include <memory>

#include "lang/program/program.h"
#include "lang/program/program_run_context.h"
#include "lang/program/program_services.h"
#include "output/sinks/output_filter.h"
#include "output/sinks/spool.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kFormatText = 1;
constexpr int32_t kFormatRtf = 2;
constexpr int32_t kFormatCsv = 4;

void setError(int32_t code, std::string_view text) {
  vstring subject;
  subject.assignView(text);
  threadErrorSetWithTexts(code, subject, vstring());
}

}  // namespace

CommandCaptureSettings& commandCaptureSettings() {
  static CommandCaptureSettings settings;
  return settings;
}

bool commandCaptureWanted(const CommandCaptureSettings& settings, bool programRunning, bool pon,
                          bool encryptedLine) {
  if (encryptedLine || !settings.capture) return false;
  return programRunning ? pon && settings.programCommands : settings.typedCommands;
}

void captureCommandLine(const CommandCaptureSettings& settings, const vstring& line) {
  // An error that is already pending stays as it is, and nothing is written.
  if (threadErrorPending()) return;
  const bool rtf = settings.kind == kCaptureRtf;
  const bool csv = settings.kind == kCaptureCsv;
  // A kind outside the three known ones, such as 2, writes nothing and sets no error.
  if (!rtf && !csv && settings.kind != kCaptureText) return;
  const std::string& name = rtf ? settings.rtfFile : csv ? settings.csvFile : settings.textFile;
  if (name.empty()) {
    setError(errorcode::kMessageText, rtf   ? "Must specify a RTF spool file."
                          : csv ? "Must specify a CSV spool file."
                                : "Must specify a Text spool file.");
    return;
  }
  vstring path;
  path.assignView(name);
  // Has to be asked before the spool opens, since creating the file would make it exist. The
  // answer also decides below between a fresh start and a continuation.
  const bool extend = fileExists(path);
  std::unique_ptr<OutputFilter> filter = createOutputFilter(rtf   ? kFormatRtf
                                                            : csv ? kFormatCsv
                                                                  : kFormatText);
  DiskSpool spool(path, extend ? kSpoolExtend : kSpoolCreate);
  if (!spool.isOpen()) {
    // An error already set while opening is kept; only without one is the system's reason
    // reported.
    if (!threadErrorPending())
      setError(errorcode::kUnableToOpen, fileWithSystemReason(name, spool.openError()).view());
    return;
  }
  if (rtf) {
    // Each capture leaves a finished document with its trailer, so the filter must prepare the
    // spool before more text is added.
    if (extend) {
      filter->prepareToExtend(spool);
      spool.writeCString("\r\n");
    } else {
      filter->writeHeader(spool);
    }
    (void)filter->writeText(spool, line);
    filter->writeTrailer(spool);
  } else {
    if (extend) {
      spool.seekToEnd();
      spool.writeCString("\r\n");
    }
    (void)filter->writeText(spool, line);
  }
  (void)spool.close();
}

namespace {

void captureEcho(const vstring& line) {
  const CommandProcessorState& state = commandProcessorState();
  // With no run, or a run of another kind, the cast gives null and the line counts as not
  // encrypted.
  const auto* run = dynamic_cast<const ProgramRunContext*>(activeProgramRun());
  const Program* program = run != nullptr ? run->program() : nullptr;
  const bool encrypted = program != nullptr && program->encrypted();
  const CommandCaptureSettings& settings = commandCaptureSettings();
  if (commandCaptureWanted(settings, state.programRunning, state.printMode, encrypted)) {
    captureCommandLine(settings, line);
  }
}

}  // namespace

void installCommandCapture() { (void)installCommandEcho(captureEcho); }

}  // namespace tamrix
