#include "output/text/message_log.h"

#include <string>

#include "runtime/thread_state.h"

namespace tamrix {

MessageLog::~MessageLog() = default;

vstring& MessageLog::nameTempString() const { return nextTempString().assign(name_); }

void MessageLog::setLogName(const vstring& name) {
  const std::string text(name.view());
  name_.assignUpper(text.c_str());
}

void MessageLog::beginRun() { clearText(); }

void MessageLog::addLine(std::string_view line, int32_t limit) {
  if (limit > 4 && static_cast<int32_t>(line.size()) > limit) {
    std::string cut(line.substr(0, static_cast<size_t>(limit - 4)));
    cut += " ...";
    appendLine(vstring(cut.c_str()), true, false);
    return;
  }
  appendLine(vstring(std::string(line).c_str()), true, false);
}

}  // namespace tamrix
