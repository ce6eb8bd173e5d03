/*
 * Gives the tests their databases, opened data sources and property values. A fixture starts in
 * programFixtures, which has the real program write the test data; initialisedSource then opens a
 * file from that folder, and the session is asked of the source it returns. Both helpers that
 * reach the engine start it first, because they run in process and do not pass through the
 * plug-in's class object entry, which would do so.
 */
#include "oledb/tests/provider_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "dbengine/api/tx_dbase.h"
#include "oledb/prov_source.h"
#include "platform/com/error_info.h"
#include "platform/testing/test_support.h"

namespace tamrix::oledb::testing {

std::string programFixtures() {
  // The static initialiser runs once per process, so all fixtures share one run of the program. A
  // failure is remembered as the empty string and not tried again.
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
  // Points into the map and stays valid while sections are added, since std::map keeps its nodes
  // in place. It is null until the first heading, so entries before that are dropped.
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

platform::ObjectPtr<DbInitialize> initialisedSource(const std::string& path, std::vector<Property> more) {
  (void)tx_dbase_initialise_ex2(nullptr, nullptr);
  platform::ObjectPtr<DbInitialize> source;
  EXPECT_EQ(CTamrixProvSource::create(nullptr, kIidDbInitialize, source.putVoid()), platform::kComOk);
  platform::ObjectPtr<DbProperties> props = source.query<DbProperties>(kIidDbProperties);
  more.push_back(textProperty(PROVPROP_PATH, path));
  std::vector<PropertySet> sets{PropertySet{kPropSetDbInit, std::move(more)}};
  EXPECT_EQ(props->setProperties(sets), platform::kComOk);
  clearPropertySets(sets);
  if (source->initialize() != platform::kComOk) {
    ADD_FAILURE() << path << " did not initialise";
    // A null pointer tells the caller of the failure; QuarterlySession asserts on it.
    source.reset();
  }
  return source;
}

void QuarterlySession::SetUp() {
  ASSERT_FALSE(programFixtures().empty()) << "provider_fixtures.prg failed";
  init_ = initialisedSource(programFixtures() + "/provq.tdb");
  ASSERT_TRUE(init_);
  session_ = sessionOf<DbCreateCommand>(*init_.get(), kIidDbCreateCommand);
  ASSERT_TRUE(session_);
}

std::string lastErrorDescription() {
  const auto info = platform::comTakeErrorInfo();
  return info ? info->description : "<none>";
}

std::string emptyDatabase(const std::string& name) {
  const std::string path = (tamrix::testing::testRunDirectory() / name).string();
  (void)tx_dbase_initialise_ex2(nullptr, nullptr);
  // An older file of that name would otherwise still be there when create_database runs.
  std::filesystem::remove(path);
  int handle = -1;
  EXPECT_EQ(create_database(&handle, path.c_str()), 0) << path;
  (void)close_database(handle);
  return path;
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
