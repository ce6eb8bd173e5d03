#include "platform/ui/headless_backend.h"

#include <cstdio>
#include <string>

#include "platform/text/code_page.h"

namespace tamrix::ui {

int32_t HeadlessUiBackend::showMessage(const NativeWindow*, std::string_view, std::string_view text,
                                       int32_t defaultAnswer) {
  const std::string line = platform::cp1252ToUtf8(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return defaultAnswer;
}

}  // namespace tamrix::ui
