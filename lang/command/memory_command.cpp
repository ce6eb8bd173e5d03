#include "lang/command/memory_command.h"

#include <memory>

#include "lang/command/command_processor.h"
#include "objects/object_view_services.h"
#include "output/text/memory_report.h"
#include "output/text/text_object.h"
#include "runtime/text/text_edit.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// FREMEM [1]: the report, with every block when the argument is 1, shown in
// a window that takes it over. Where no window can show it (a run without
// windows) it is printed, so that it lands where OUTPUT sends output.
void memoryReportCommand(CommandProcessor& processor) {
  const bool detailed = trimmedCopy(processor.arguments).equalsChars("1");
  std::unique_ptr<TextObject> report(memoryReportText(detailed));
  if (report == nullptr || threadErrorPending()) return;
  report->terminateText();
  if (objectViewServices().showInNewWindow(*report)) {
    (void)report.release();
    return;
  }
  report->print();
}

}  // namespace

void registerMemoryReportCommand() { (void)registerCommandHandler("FREMEM", memoryReportCommand); }

}  // namespace tamrix
