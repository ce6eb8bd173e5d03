// Ini files as users edit them and other programs leave them: any bytes
// loaded, then entries read, set and removed by names as typed, saved and
// loaded again. Oracles: a value set is found at once by the same names and
// after the file is saved and read back; a value removed from a section
// that had it once is gone.

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/settings/ini_file.h"
#include "platform/testing/fuzz_support.h"

namespace {

std::string_view trimmed(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Names as the file compares them: without the blanks around them and
// without regard to ASCII case.
bool sameName(std::string_view a, std::string_view b) {
  a = trimmed(a);
  b = trimmed(b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  const std::string contents = in.text();
  const std::filesystem::path path = tamrix::fuzzing::scratchFolder() / "fuzz.ini";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  }
  tamrix::platform::IniFile file(path);
  if (!file.load()) std::abort();

  std::string lastSection, lastKey, lastValue;
  bool lastSet = false;
  for (int step = 0; step < 16 && !in.empty(); ++step) {
    const uint8_t action = in.byte();
    const std::string section = in.text();
    const std::string key = in.text();
    switch (action % 3) {
      case 0: (void)file.value(section, key); break;
      case 1: {
        const std::string value = in.text();
        if (file.setValue(section, key, value)) {
          if (file.value(section, key) != std::string(trimmed(value))) std::abort();
          lastSection = section;
          lastKey = key;
          lastValue = trimmed(value);
          lastSet = true;
        }
        break;
      }
      default: {
        const bool had = file.value(section, key).has_value();
        if (file.removeValue(section, key) != had) std::abort();
        if (sameName(section, lastSection) && sameName(key, lastKey)) lastSet = false;
        break;
      }
    }
  }
  const tamrix::platform::IniFile copy = file;
  if (lastSet && copy.value(lastSection, lastKey) != lastValue) std::abort();
  if (!file.save()) std::abort();
  tamrix::platform::IniFile reread(path);
  if (!reread.load()) std::abort();
  if (lastSet && reread.value(lastSection, lastKey) != lastValue) std::abort();
  return 0;
}
