#pragma once
// The fixture of the tests that hold an estimation object's command table to
// its dispatchers: a page of the product's services, the lines that make
// and estimate the object, and the error a command leaves by the command
// line's way or a window's, after which the test makes or estimates the
// object again, so that the next word finds it as the first did. What the
// commands store (STORE's databases, say) goes to the test's own folder.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "app/startup/engine_services.h"
#include "estimation/tests/command_lines.h"
#include "objects/nobject.h"
#include "objects/page.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_own_folder.h"
#include "platform/testing/test_support.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix::testing {

class CommandTableFixture : public ThreadErrorFixture {
 protected:
  explicit CommandTableFixture(const std::string& pageSpec) : page_(pageSpec) {}

  void SetUp() override {
    ThreadErrorFixture::SetUp();
    // The graphs, ellipses and groups the views build come from the
    // product's services.
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    folderBefore_ = globalSettings().defaultDataFolder;
    globalSettings().defaultDataFolder = testOwnFolder().string();
  }

  void TearDown() override {
    globalSettings().defaultDataFolder = folderBefore_;
    ThreadErrorFixture::TearDown();
  }

  // Runs each line as the program runner hands it over; fails at the first
  // that leaves an error.
  static ::testing::AssertionResult runLines(std::initializer_list<std::string> lines) {
    for (const std::string& line : lines) {
      run(line);
      if (threadErrorPending()) {
        return ::testing::AssertionFailure() << line << ": " << formatThreadErrorMessage(false).view();
      }
    }
    return ::testing::AssertionSuccess();
  }

  // The page's object of that name, as the type the test holds it by.
  template <class T>
  static T* pageObject(const std::string& name) {
    return dynamic_cast<T*>(currentPage()->findObject(vstring(name.c_str()), 0, false));
  }

  // The error a command leaves, 0 for none, by the command line's way or a
  // window's.
  int32_t commandError(int32_t code) { return renewed(commandOutcome(object(), code)); }
  int32_t windowError(int32_t code) { return renewed(commandOutcome(object(), code, true)); }

  // The object the commands are asked of.
  virtual nobject& object() = 0;
  // Makes or estimates the object again after a command, which may have
  // changed its text or its method or left it unestimated.
  virtual void renew() = 0;

 private:
  int32_t renewed(int32_t error) {
    renew();
    threadErrorClear();
    return error;
  }

  TestPage page_;
  std::string folderBefore_;
};

}  // namespace tamrix::testing
