#include "app/automation/call_guards.h"

#include <exception>

#include "app/automation/application.h"
#include "lang/command/command_processor.h"
#include "objects/page.h"
#include "platform/com/error_info.h"
#include "runtime/program_state.h"
#include "sets/samples/sample.h"

namespace tamrix {

using namespace platform;

ComResult reportError(Application*, ComResult result, std::string_view routine, std::string_view message) {
  std::string source(kApplicationProgId);
  if (!routine.empty()) source += "." + std::string(routine);
  comSetErrorInfo(message, source, kIidApplication);
  return result;
}

ComResult reportCaughtException(Application* application, std::string_view routine) {
  try {
    throw;
  } catch (const InvalidArgument& e) {
    return reportError(application, kComInvalidArgument, routine, e.what());
  } catch (const ConversionException& e) {
    return reportError(application, kComInvalidArgument, routine, e.what());
  } catch (const UnexpectedException& e) {
    return reportError(application, kComFailed, routine, e.what());
  } catch (const ComError& e) {
    return reportError(application, e.code(), routine, e.what());
  } catch (...) {
    return reportError(application, kComFailed, routine, "An unexpected exception occurred.");
  }
}

bool automationBusy() { return commandActive != 0; }

ComResult busyRefusal(std::string_view method) {
  return reportError(automationApplication(), kComFailed, method, kBusyText);
}

namespace {

bool pageStillOpen(const Page* page) {
  for (const Page* open : openPages()) {
    if (open == page) return true;
  }
  return false;
}

sample* currentSampleOf(Page* page) {
  return page != nullptr ? dynamic_cast<sample*>(page->currentSample()) : nullptr;
}

}  // namespace

PageGuard::PageGuard(Page* page, bool saveSample) : page_(page), previous_(currentPage()) {
  if (page != nullptr) (void)setCurrentPage(page);
  if (saveSample) {
    if (sample* current = currentSampleOf(page)) savedSample_ = std::make_unique<sample>(*current);
  }
}

PageGuard::~PageGuard() {
  if (savedSample_ != nullptr && pageStillOpen(page_)) {
    sample* current = currentSampleOf(page_);
    if (current != nullptr && !current->sameSelection(*savedSample_)) current->assign(*savedSample_);
  }
  if (previous_ == nullptr || pageStillOpen(previous_)) (void)setCurrentPage(previous_);
}

class BusyGuard::ErrorQueueScope {
 public:
  explicit ErrorQueueScope(Application* application) : previous_(automationErrorQueue()) {
    ++automationCallCount;
    if (application != nullptr) setAutomationErrorQueue(application);
  }
  ~ErrorQueueScope() {
    setAutomationErrorQueue(previous_);
    --automationCallCount;
  }
  ErrorQueueScope(const ErrorQueueScope&) = delete;
  ErrorQueueScope& operator=(const ErrorQueueScope&) = delete;

 private:
  AutomationErrorQueue* previous_;
};

BusyGuard::BusyGuard(Application* application, bool saveSample)
    : queue_(std::make_unique<ErrorQueueScope>(application)) {
  if (!commandProcessorState().programRunning) {
    commandProcessorState().programRunning = true;
    setProgramRunning_ = true;
  }
  if (saveSample && currentPage() != nullptr) page_ = std::make_unique<PageGuard>(currentPage(), true);
}

BusyGuard::~BusyGuard() {
  page_.reset();
  if (setProgramRunning_) commandProcessorState().programRunning = false;
  queue_.reset();
}

}  // namespace tamrix
