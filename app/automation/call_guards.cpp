#include "app/automation/call_guards.h"

#include <exception>

#include "app/automation/application.h"
#include "lang/command/command_processor.h"
#include "lang/program/program_run_context.h"
#include "platform/com/error_info.h"
#include "runtime/exit_request.h"
#include "runtime/program_state.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

sample* activeSample() {
  Page* page = currentPage();
  return page != nullptr ? dynamic_cast<sample*>(page->currentSample()) : nullptr;
}

// Remembers the active page's current sample text; false when there is none.
bool saveActiveSample(vstring& text) {
  const sample* current = activeSample();
  if (current == nullptr) return false;
  text.assign(current->text(false));
  return true;
}

// Puts a remembered text back into the active page's current sample. A
// failure there (the page lost the series its condition names) is the
// worker's business, not the caller's: it leaves no error behind.
void restoreActiveSample(const vstring& text) {
  sample* current = activeSample();
  if (current == nullptr || current->text(false).view() == text.view()) return;
  const bool pending = threadErrorPending();
  current->setFromText(text, 0, true);
  if (!pending) threadErrorClear();
}

bool servingDuringWaits = false;

// A command is at work, or a program runs between two of its lines.
bool programAtWork() { return commandActive != 0 || activeProgramRun() != nullptr; }

// The program is at work in a run that serves calls while it waits, and it
// waits: in a command that waits (SLEEP, a started program), or between two
// lines of its program.
bool callServedDuringWait() { return servingDuringWaits && programAtWork() && commandWaitDepth > 0; }

}  // namespace

BusyGuard::BusyGuard(Application* application, bool saveSample)
    : previousQueue_(automationErrorQueue()),
      duringWait_(callServedDuringWait()),
      commandActiveBefore_(commandActive),
      errorBefore_(threadErrorPending()),
      savedCounter_(programErrorCounter()),
      savedStopRequest_(programStopRequested) {
  // Errors raised meanwhile go to the client, through its object.
  ++automationCallCount;
  setAutomationErrorQueue(application != nullptr ? application : currentApplication());
  CommandProcessorState& state = commandProcessorState();
  if (!state.programRunning) {
    state.programRunning = true;
    setRunningFlag_ = true;
  }
  if (saveSample) savedSample_ = saveActiveSample(savedText_);
}

BusyGuard::~BusyGuard() {
  setAutomationErrorQueue(previousQueue_);
  --automationCallCount;
  if (setRunningFlag_) commandProcessorState().programRunning = false;
  if (savedSample_) restoreActiveSample(savedText_);
  // A call served while the program waits leaves the program as it was:
  // the waiting command still active, and without the call's failure.
  if (duringWait_) {
    commandActive = commandActiveBefore_;
    if (!errorBefore_) threadErrorClear();
    // The client's errors neither count against the waiting program nor
    // stop it; a client's EXIT still ends it.
    ProgramErrorCounter& counter = programErrorCounter();
    const bool exiting = pendingExitRequest() != 0;
    const int32_t stop = exiting ? counter.stopCode : savedCounter_.stopCode;
    counter = savedCounter_;
    counter.stopCode = stop;
    if (!exiting) programStopRequested = savedStopRequest_;
  }
}

PageGuard::PageGuard(Page* page, bool saveSample) : PageGuard(dynamic_cast<workfile*>(page), saveSample) {}

PageGuard::PageGuard(workfile* page, bool saveSample) {
  workfile* active = activePage();
  if (page != nullptr) {
    workbook* book = page->workbookOf();
    // A workfile given as itself stands for its current page.
    if (static_cast<workfile*>(book) == page) book = nullptr;
    workfile* target = book != nullptr ? book : page;
    const bool already = target == active && (book == nullptr || book->currentPage() == page);
    if (!already) {
      previousPage_ = active;
      book_ = book;
      previousWorkfilePage_ = book != nullptr ? book->currentPage() : nullptr;
      (void)setActivePage(target);
      if (book != nullptr) book->switchToPage(page);
      switched_ = true;
    }
  }
  if (saveSample && currentPage() != nullptr) savedSample_ = saveActiveSample(savedText_);
}

PageGuard::~PageGuard() {
  if (savedSample_) restoreActiveSample(savedText_);
  if (!switched_) return;
  // A page the call closed (a client's command may) is not made active again.
  const auto open = [](const Page* page) {
    for (const Page* each : openPages())
      if (each == page) return true;
    return false;
  };
  if (book_ != nullptr && previousWorkfilePage_ != nullptr && open(book_)) book_->switchToPage(previousWorkfilePage_);
  (void)setActivePage(previousPage_ == nullptr || open(previousPage_) ? previousPage_ : nullptr);
}

ActivePageRestore::ActivePageRestore() : previous_(activePage()) {}

ActivePageRestore::~ActivePageRestore() {
  if (currentPage() != previous_ && previous_ != nullptr) (void)setActivePage(previous_);
}

AutomationCallScope::AutomationCallScope(AutomationErrorQueue* queue) : previous_(automationErrorQueue()) {
  ++automationCallCount;
  if (queue != nullptr) setAutomationErrorQueue(queue);
}

AutomationCallScope::~AutomationCallScope() {
  setAutomationErrorQueue(previous_);
  --automationCallCount;
}

ErrorCollection::ErrorCollection() : scope_(this) {}

void serveCallsDuringWaits(bool on) { servingDuringWaits = on; }

bool automationBusy() { return programAtWork() && !callServedDuringWait(); }

platform::ComResult busyRefusal(std::string_view method) {
  return reportError(automationApplication(), platform::kComFailed, method, kBusyText);
}

platform::ComResult reportError(Application* application, platform::ComResult result, std::string_view routine,
                                std::string_view message) {
  // The failure is also a line of the log of the Application.
  if (application != nullptr) application->logError(message);
  std::string source(kApplicationProgId);
  if (!routine.empty()) source += "." + std::string(routine);
  platform::comSetErrorInfo(message, source, kIidApplication);
  return result;
}

platform::ComResult reportCaughtException(Application* application, std::string_view routine) {
  try {
    throw;
  } catch (const InvalidArgument& e) {
    return reportError(application, platform::kComInvalidArgument, routine, e.what());
  } catch (const ConversionException& e) {
    return reportError(application, platform::kComInvalidArgument, routine, e.what());
  } catch (const UnexpectedException& e) {
    return reportError(application, platform::kComFailed, routine, e.what());
  } catch (const platform::ComError& e) {
    return reportError(application, e.code(), routine, e.what());
  } catch (...) {
    return reportError(application, platform::kComFailed, routine, "An unexpected exception occurred.");
  }
}

platform::ComResult reportWorkerException(Application& application, std::string_view source) {
  try {
    throw;
  } catch (const InvalidArgument& e) {
    return application.reportError(platform::kComInvalidArgument, source, "%s", e.what());
  } catch (const ConversionException& e) {
    return application.reportError(platform::kComInvalidArgument, source, "%s", e.what());
  } catch (const UnexpectedException& e) {
    return application.reportError(platform::kComFailed, source, "%s", e.what());
  } catch (...) {
    return application.reportError(platform::kComFailed, source, "%s", "An unexpected exception occurred.");
  }
}

}  // namespace tamrix
