#include "app/automation/application.h"

namespace tamrix {
namespace {

Application* theApplication = nullptr;

}  // namespace

Application* automationApplication() { return theApplication; }

void setAutomationApplication(Application* application) {
  theApplication = application;
  setAutomationErrorQueue(application);
}

}  // namespace tamrix
