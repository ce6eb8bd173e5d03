// The system's command table against its dispatchers: every view and
// procedure word of the table, and every view that only a window reaches,
// ends in a command the system carries out, by the command line's way and
// by a window's, rather than the answer of a number it does not know.
#include <gtest/gtest.h>

#include <string>

#include "estimation/system/system.h"
#include "estimation/tests/command_table_fixture.h"
#include "objects/keywords/object_word_tables.h"
#include "objects/keywords/system_codes.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

class SystemCommandTable : public testing::CommandTableFixture {
 protected:
  SystemCommandTable() : CommandTableFixture("u 60") {}
  void SetUp() override {
    CommandTableFixture::SetUp();
    ASSERT_TRUE(runLines({"series t = @trend", "series e1 = @sin(1.7 * t * t)",
                          "series e2 = @cos(2.3 * t * t + 1)", "series x = @cos(0.3 * t)",
                          "series y1 = 1 + 0.5 * x + e1", "series y2 = 2 - x + 0.3 * e1 + e2"}));
    renew();
  }
  nobject& object() override { return *system_; }
  // A system of two equations and an instrument, estimated by least squares,
  // new for each command: a word before may have changed its text or its
  // method.
  void renew() override {
    const std::string name = "S" + std::to_string(++made_);
    ASSERT_TRUE(runLines({"system " + name, "DO_ " + name + ".append y1 = c(1) + c(2) * x",
                          "DO_ " + name + ".append y2 = c(3) + c(4) * x", "DO_ " + name + ".append inst x",
                          "DO_ " + name + ".ls"}));
    system_ = pageObject<System>(name);
    ASSERT_NE(system_, nullptr);
  }
  System* system_ = nullptr;
  int32_t made_ = 0;
};

// Each word of the table ends in a view, a result or an error of its own,
// over an estimated system, and each view word and each view only a window
// reaches in a view of a window; none in the answer to a number the system
// has no command for, which a number between its views (to a window: no
// word reaches it) and one between its procedures show. The views that make objects rather than show one (the
// residual series, the group of the dependent variables, the rebuilt text)
// answer no view in either case, so only their words are held here.
TEST_F(SystemCommandTable, EveryWordAndWindowViewReachesACommandOfTheSystem) {
  int32_t words = 0;
  for (const KeywordRecord* r = objectWordTables(typecode::kSystem).commands; r->text != nullptr; ++r) {
    SCOPED_TRACE(r->text);
    const int32_t code = system_->commandCode(vstring(r->text));
    EXPECT_EQ(code, r->id);
    EXPECT_NE(commandError(code), errorcode::kNotYetImplemented);
    // UPDATECOEF is a view number that makes no view.
    if (code < 200 && code != syscommand::kUpdateCoefficients) {
      EXPECT_NE(windowError(code), errorcode::kNotYetImplemented);
    }
    ++words;
  }
  EXPECT_EQ(words, 50);
  for (const int32_t code :
       {syscommand::kEndogenousGraph, syscommand::kJacobianValues, syscommand::kLogLikelihoodSheet}) {
    SCOPED_TRACE(code);
    EXPECT_NE(windowError(code), errorcode::kNotYetImplemented);
  }
  EXPECT_EQ(windowError(syscommand::kEndogenousGraph + 1), errorcode::kNotYetImplemented);
  EXPECT_EQ(commandError(syscommand::kMakeEndogenous + 1), errorcode::kNotYetImplemented);
}

}  // namespace
}  // namespace tamrix
