#include "oledb/tests/provider_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/testing/test_support.h"

namespace tamrix::oledb::testing {

std::string programFixtures() {
  static const std::string folder = [] {
    const std::filesystem::path dir = tamrix::testing::testRunDirectory() / "program-fixtures";
    std::filesystem::create_directories(dir);
    const std::filesystem::path program =
        std::filesystem::path(TAMRIX_PROVIDER_PROGRAMS_DIR) / "provider_fixtures.prg";
    std::filesystem::copy_file(program, dir / program.filename(),
                               std::filesystem::copy_options::overwrite_existing);
    const std::string command = "cd '" + dir.string() + "' && env -u DISPLAY '" +
                                std::string(TAMRIX_PROVIDER_LIBRARY_DIR) + "/tamrix' -b provider_fixtures.prg";
    return std::system(command.c_str()) == 0 ? dir.string() : std::string();
  }();
  return folder;
}

Entries iniEntries(const std::string& path) {
  Entries entries;
  std::ifstream in(path);
  std::string line;
  std::map<std::string, std::string>* section = nullptr;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      section = &entries[line.substr(1, line.size() - 2)];
    } else if (const size_t eq = line.find('='); section != nullptr && eq != std::string::npos) {
      (*section)[line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  return entries;
}

Property textProperty(uint32_t id, std::string_view text) {
  Property p;
  p.id = id;
  p.value = platform::variantOfText(text);
  return p;
}

Property unsignedProperty(uint32_t id, uint32_t value) {
  Property p;
  p.id = id;
  p.value.type = platform::kVtUi4;
  p.value.u4 = value;
  return p;
}

}  // namespace tamrix::oledb::testing
