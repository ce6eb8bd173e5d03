#include "app/automation/application.h"

namespace tamrix {
namespace {

Application* theApplication = nullptr;

}  // namespace

std::atomic<int32_t> automationCallCount{0};

Application* automationApplication() { return theApplication; }

void setAutomationApplication(Application* application) { theApplication = application; }

}  // namespace tamrix
