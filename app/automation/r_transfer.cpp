#include "app/automation/r_automation.h"
#include "runtime/thread_error.h"

namespace tamrix {
void RAutomation::getObjects(XOptionParser&) { threadErrorSet(400); }
void RAutomation::putObjects(XOptionParser&) { threadErrorSet(400); }
bool RAutomation::assignSymbol(std::string_view, const platform::Variant&, bool, bool) { return false; }
bool RAutomation::datesToText(platform::Variant&) { return false; }
}  // namespace tamrix
