#include "platform/testing/test_support.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

#include "lang/command/command_processor.h"
#include "runtime/text/vstring.h"

namespace tamrix::testing {

std::filesystem::path freshTestPath(const char* name) {
  const std::filesystem::path path = testRunDirectory() / name;
  std::filesystem::remove(path);
  return path;
}

std::string readFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> runFileBytes(const std::string& name) {
  std::ifstream in(testRunDirectory() / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int32_t runCommandLine(std::string_view text, nobject* context) {
  vstring line;
  line.assignView(text);
  theCommandProcessor().dispatch(line, context, false);
  int32_t code = currentThreadErrorCode();
  if (code == 0) code = programErrorCounter().lastCode;
  threadErrorClear();
  return code;
}

ScopedScriptedUi::ScopedScriptedUi() {
  auto backend = std::make_unique<ui::ScriptedUiBackend>();
  backend_ = backend.get();
  previous_ = ui::installUiBackend(std::move(backend));
}

ScopedScriptedUi::~ScopedScriptedUi() {
  for (const ui::ShownMessage& m : backend_->unexpectedMessages()) {
    ADD_FAILURE() << "unexpected message box " << m.style << ": " << m.text;
  }
  EXPECT_EQ(backend_->pendingAnswers(), 0u) << "scripted answers were not taken";
  ui::installUiBackend(std::move(previous_));
}

ScopedTimeZone::ScopedTimeZone(const char* zone) {
  const char* current = std::getenv("TZ");
  hadZone_ = current != nullptr;
  if (hadZone_) previous_ = current;
  setenv("TZ", zone, 1);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (hadZone_) {
    setenv("TZ", previous_.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace tamrix::testing
