// The X12 options record: the option keywords, the validation and the
// option text the history line takes.

#include "analysis/seasonal/x12_options.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>

#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Fills the option slots from the front and leaves the remaining ones as empty vstrings. The index
// is not checked against the array, so a call may pass at most 20 words.
void parse(X12Options& o, std::initializer_list<const char*> words) {
  std::array<vstring, 20> options;
  size_t k = 0;
  for (const char* w : words) options[k++] = vstring(w);
  o.parseOptions(options);
}

TEST(X12Options, KeywordsSetTheFieldsAndTheOptionText) {
  X12Options o;
  // NOTANOPTION raises no failure here and leaves no trace in the option text. The text comes back
  // in lower case and ends with a save list although none was given; the space before d11 belongs
  // to that default.
  parse(o, {"MODE=P", "FILTER=S3X9", "SIGL=1.2", "NOTANOPTION"});
  EXPECT_EQ(o.optionsGiven, 1);
  EXPECT_EQ(o.mode, 2);
  EXPECT_EQ(o.seasonalFilter, 4);
  EXPECT_DOUBLE_EQ(o.sigmaLower, 1.2);
  EXPECT_EQ(o.buildOptionText(), "mode=p,filter=s3x9,sigl=1.2,save=\" d11\"");

  struct Case {
    const char* option;
    // A member pointer lets one table check different fields. It fits int32_t fields only, so the
    // double transformPower is checked after the loop.
    int32_t X12Options::*field;
    int32_t want;
  };
  // HMA=4 and HMA=103 leave 0 while HMA=101 is taken, and the form 2*6+1 is worked out to 13.
  // FLEAD=0 is a real value, distinct from the -1 that the refused 61 leaves. LOGIT must not match
  // LOG by its first letters. AMDL=B stands twice because two fields are checked for it.
  const Case cases[] = {
      {"HMA=4", &X12Options::trendLength, 0},
      {"HMA=103", &X12Options::trendLength, 0},
      {"HMA=101", &X12Options::trendLength, 101},
      {"TRENDMA=2*6+1", &X12Options::trendLength, 13},
      {"FLEAD=0", &X12Options::maxLead, 0},
      {"FLEAD=61", &X12Options::maxLead, -1},
      {"MAXBACK=5", &X12Options::maxBack, 5},
      {"TF=0.5", &X12Options::transformKind, 3},
      {"TF=LOG", &X12Options::transformKind, 2},
      {"TF=LOGIT", &X12Options::transformKind, 0},
      {"AMDL=B", &X12Options::automaticModelMode, 0},
      {"AMDL=B", &X12Options::arimaSource, 2},
      {"FILTER=X11DEFAULT", &X12Options::seasonalFilter, 7},
      {"FINAL=LS", &X12Options::finalOutliers, 1},
      {"FORCE=BOTH", &X12Options::forceTotals, 2},
      {"SS", &X12Options::slidingSpans, 1},
      {"MODE=LOGADD", &X12Options::mode, 3},
      {"TYPE=TREND", &X12Options::tableType, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    X12Options fresh;
    parse(fresh, {c.option});
    EXPECT_EQ(fresh.*(c.field), c.want);
  }
  X12Options power;
  parse(power, {"TF=0.5"});
  EXPECT_DOUBLE_EQ(power.transformPower, 0.5);
  EXPECT_EQ(power.buildOptionText(), "tf=0.5,save=\" d11\"");
}

TEST(X12Options, CommandOptionsResetAndRunResetKeepsTheRest) {
  X12Options o;
  parse(o, {"MODE=A", "FLEAD=12", "SAVE=\"D10 D11\""});
  EXPECT_EQ(o.saveList, "D10 D11");
  o.resetForRun();
  EXPECT_EQ(o.maxLead, -1);
  EXPECT_EQ(o.mode, 1);  // kept for the sheet
  // One given option is enough to start from the defaults: mode falls from 1 to 0 and the save
  // list returns to " D11".
  parse(o, {"FILTER=STABLE"});
  EXPECT_EQ(o.mode, 0);  // a command's options alone decide
  EXPECT_EQ(o.saveList, " D11");
  parse(o, {});
  EXPECT_EQ(o.seasonalFilter, 6);  // no options: nothing changes
}

TEST(X12Options, ValidationErrorsAndCompletions) {
  struct Case {
    std::initializer_list<const char*> options;
    const char* base;
    int32_t error;
  };
  // The base name may have 20 letters; 21 letters or none give 1103. Path characters and a
  // semicolon in the save list are refused with 713.
  const Case cases[] = {
      {{"MODE=A"}, "ABCDEFGHIJKLMNOPQRST", 0},
      {{"MODE=A"}, "ABCDEFGHIJKLMNOPQRSTU", 1103},
      {{"MODE=A"}, "", 1103},
      {{"ARIMA=\"(0 1 1)(0 1 1)\"", "AMDL=B"}, "X", 1104},
      {{"SS", "H"}, "X", 1105},
      {{"SAVE=\"D11 ../../ETC\""}, "X", 713},
      {{"SAVE=\"D11 D10;\""}, "X", 713},
      {{"SFILE=\"/no/such/file.spc\""}, "X", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.base << " " << *c.options.begin());
    X12Options o;
    std::array<vstring, 20> options;
    size_t k = 0;
    for (const char* w : c.options) options[k++] = vstring(w);
    o.parseOptions(options);
    o.baseName = c.base;
    EXPECT_EQ(o.validate(), c.error == 0);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    // The code lives on the thread, not in the record, so it would otherwise carry over into the
    // next case.
    threadErrorClear();
  }
  X12Options o;
  // Crossed limits are no error: validate puts 1.5 and 2.5 in their place. PLOTSPECTRA adds its
  // two tables behind the default save list.
  parse(o, {"SIGL=3", "SIGH=2", "PLOTSPECTRA"});
  o.baseName = "X";
  ASSERT_TRUE(o.validate());
  EXPECT_DOUBLE_EQ(o.sigmaLower, 1.5);
  EXPECT_DOUBLE_EQ(o.sigmaUpper, 2.5);
  EXPECT_EQ(o.saveList, " D11 SP1 SP2");
}

}  // namespace
}  // namespace tamrix
