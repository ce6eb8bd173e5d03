#pragma once
// The frame of the database window tests: the engine's and the windows'
// services, an offscreen frame, scripted answers, and database files made
// and shown as the open commands show them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/startup/engine_services.h"
#include "database/db_engine_host.h"
#include "database/db_registry.h"
#include "database/tx_database.h"
#include "database/ui/db_window.h"
#include "dbengine/api/tx_dbase.h"
#include "gui/testing/window_test_frame.h"
#include "gui/windows/object_window_services.h"
#include "platform/testing/test_own_folder.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "workfile/pages/workbook.h"
#include "workfile/ui/object_paste_copy.h"

namespace tamrix {

class DatabaseWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    gui::installObjectWindowServices();
    gui::installDatabaseWindows();
    installCopyObjectPaste();
    frame_.open();
    startDatabaseEngine();
    const std::span<workbook* const> books = openWorkbooks();
    booksBefore_.assign(books.begin(), books.end());
  }
  void TearDown() override {
    frame_.close();
    // A workfile an export made goes with the test that made it.
    std::vector<workbook*> made;
    for (workbook* book : openWorkbooks())
      if (std::find(booksBefore_.begin(), booksBefore_.end(), book) == booksBefore_.end()) made.push_back(book);
    for (workbook* book : made) closeWorkbook(book);
    closeAllOpenDatabases();
    openDatabaseEntries().entries.clear();
    setDefaultDatabase(nullptr);
    threadErrorClear();
    for (const ui::ShownMessage& m : ui_->unexpectedMessages()) ADD_FAILURE() << m.style << ": " << m.text;
  }

  // A database file of the format holding the series, each of four values
  // from the start, under upper-case names as STORE writes them.
  DBRegistryEntry make(const std::string& file, int32_t format, const std::vector<std::string>& names,
                       const char* start = "Q\t1990Q1") {
    return makeAt(testing::freshTestPath(file.c_str()), format, names, start);
  }
  // The same on a memory file system where the machine has one: the engine
  // syncs each change of a native database to the disk, some seventeen
  // syncs a series, and a thousand series took a minute on a busy disk.
  DBRegistryEntry makeInMemory(const std::string& file, int32_t format, const std::vector<std::string>& names) {
    return makeAt(testing::memoryTestPath(file.c_str()), format, names, "Q\t1990Q1");
  }
  DBRegistryEntry makeAt(const std::filesystem::path& path, int32_t format, const std::vector<std::string>& names,
                         const char* start) {
    DBRegistryEntry entry;
    entry.name = path.string();
    entry.format = format;
    EXPECT_TRUE(entry.validate(true));
    EXPECT_TRUE(txDatabase::create(entry, -1, "", "", ""));
    write(entry, names, start);
    return entry;
  }
  // More series of four values into the database file, through one open
  // of it (an open and close for each of a thousand series took a minute).
  void write(const DBRegistryEntry& entry, const std::vector<std::string>& names, const char* start) {
    int h = -1;
    ASSERT_EQ(open_database_ex(&h, entry.format, entry.name.c_str(), 0, 1, 0, "", "", ""), 0) << get_errmsg();
    const double values[4] = {1, 2, 3, 4};
    for (const std::string& name : names)
      EXPECT_EQ(write_series_by_name(h, asciiUpperCopy(name).c_str(), 0, "", start, values, 4, 2, 0), 0)
          << get_errmsg();
    EXPECT_EQ(close_database(h), 0);
  }
  // The database shown as the open commands show it: its window opens.
  gui::TDBWindow* show(const DBRegistryEntry& entry) {
    txDatabase* db = keepOpenDatabase(std::make_unique<txDatabase>(entry, false));
    EXPECT_FALSE(threadErrorPending());
    gui::TDBWindow* window = gui::findDatabaseWindow(*db);
    EXPECT_NE(window, nullptr);
    if (window == nullptr) return nullptr;
    EXPECT_TRUE(db->showAll(false));
    window->refreshFrame();
    window->resize(520, 320);
    window->listPane()->resize(520, 300);
    return window;
  }
  void select(gui::TDBWindow& window, std::initializer_list<const char*> names) {
    objectList& s = *window.selectedObjects(0);
    s.truncate(0);
    for (const char* name : names)
      for (dbEntry* e : window.database()->entries())
        if (asciiEqualsNoCase(e->name(), name)) (void)s.append(e);
  }
  std::vector<std::string> listed(gui::TDBWindow& window) {
    window.refreshFrame();
    std::vector<std::string> names;
    for (object* o : window.listPane()->listed()) names.emplace_back(o->name());
    return names;
  }

  std::vector<workbook*> booksBefore_;
  SettingsScope settings_;
  testing::ScopedScriptedUi ui_;
  testing::WindowTestFrame frame_;
};

}  // namespace tamrix
