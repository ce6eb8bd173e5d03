#pragma once
// A fixture for tests of database files and their commands: a folder of
// the test's own, the run as a program's (no questions), and every
// workfile the test opened closed again with the page that was active.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/test_support.h"
#include "runtime/program_state.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/files/helper_workfile.h"
#include "workfile/pages/workbook.h"

namespace tamrix::testing {

class DatabaseFileFixture : public ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    previous_ = activePage();
    openBefore_ = openWorkbooks().size();
    wasRunning_ = commandProcessorState().programRunning;
    commandProcessorState().programRunning = true;
    folder_ = testRunDirectory() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    threadErrorClear();
    commandProcessorState().programRunning = wasRunning_;
    while (openWorkbooks().size() > openBefore_) closeWorkbook(openWorkbooks().back());
    (void)setActivePage(previous_);
    ThreadErrorFixture::TearDown();
  }
  void write(const char* name, const std::string& body) const {
    std::ofstream(folder_ / name, std::ios::binary) << body;
  }

  std::filesystem::path folder_;

 private:
  workfile* previous_ = nullptr;
  size_t openBefore_ = 0;
  bool wasRunning_ = false;
};

}  // namespace tamrix::testing
