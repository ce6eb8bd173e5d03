#include "app/automation/automation_server.h"

#include <unistd.h>

#include <functional>
#include <utility>

#include "platform/com/object_exporter.h"
#include "platform/com/running_objects.h"
#include "platform/ui/ui_port.h"

namespace tamrix {

std::string applicationItemName() { return "Tamrix7.Application:" + std::to_string(::getpid()); }

AutomationServerScope::AutomationServerScope(bool collectOutsideCalls) {
  if (collectOutsideCalls) setAutomationApplication(&application_);
  platform::ObjectExporter* exporter =
      platform::startProcessExporter([](std::function<void()> call) { ui::postToGui(std::move(call)); });
  if (exporter == nullptr) return;
  registered_ = !platform::comFailed(
      platform::rotRegister(applicationItemName(), static_cast<platform::Dispatch*>(&application_), cookie_));
}

AutomationServerScope::~AutomationServerScope() {
  if (registered_) (void)platform::rotRevoke(cookie_);
  // The exporter releases what its clients still hold before the object goes.
  platform::stopProcessExporter();
  if (automationApplication() == &application_) setAutomationApplication(nullptr);
}

}  // namespace tamrix
