// The rotation specification: options read and written back, the checks
// with their detail texts, the parameter values and the output texts.

#include "analysis/factor/rotation_options.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/tests/option_words.h"
#include "data/matrix/matrix.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::wordsOf;

// Two factors, six variables, no previous rotation unless asked.
RotationOptions spec(std::initializer_list<const char*> words, bool previous = false, int32_t m = 2, int32_t p = 6) {
  const std::vector<vstring> options = wordsOf(words);
  return RotationOptions(m, p, previous, options);
}

class RotationSpecification : public testing::ThreadErrorFixture {
 protected:
  // Stays open for the whole test, because names in the options, such as withna or tright, refer
  // to matrices that the tests rename into this page.
  testing::TestPage page_{"u 1 10"};
};

// Each case is written out, compared, read again from its own text and written a second time. The
// expected text has to be a fixed point, so a value that is left out of it must come back as the
// default on reading.
TEST_F(RotationSpecification, OptionsReadAndWrittenBack) {
  struct Case {
    std::initializer_list<const char*> options;
    bool previous;
    // Empty when nothing in the specification differs from the defaults.
    const char* text;
  };
  // The written text is a normal form, not an echo. Geomin and promax gain their default type and
  // parameters, entropy drops type=oblique, and names turn to lower case while a number keeps its
  // spelling (.5). prior=previous survives only if there is a previous rotation. preps=25
  // disappears because 25 is the default count, and ptype=oblique disappears unless the rotation
  // itself is oblique. An unknown method falls back to the default specification.
  const Case cases[] = {
      {{}, false, ""},
      {{"method=geomin"}, false, "type=oblique, method=geomin, param=0.01"},
      {{"method=entropy", "type=oblique"}, false, "method=entropy"},
      {{"method=promax"}, false, "type=oblique, method=promax, param=3.0, preparam=1"},
      {{"method=HK", "param=.5", "preparam=2", "wgts=Cureton"}, false,
       "type=oblique, method=hk, param=.5, preparam=2, wgts=cureton"},
      {{"method=target", "param=Tm"}, false, "method=target, param=tm"},
      {{"prior=previous"}, false, ""},
      {{"prior=previous"}, true, "prior=previous"},
      {{"prior=random", "preps=25", "pseed=4"}, false, "prior=random, pseed=4, prng=kn"},
      {{"prior=random", "preps=100", "type=oblq", "ptype=oblique", "pseed=4"}, false,
       "type=oblique, prior=random, preps=100, ptype=oblique, pseed=4, prng=kn"},
      {{"prior=random", "preps=100", "ptype=oblique", "pseed=4"}, false, "prior=random, preps=100, pseed=4, prng=kn"},
      {{"prior=user", "pname=t0"}, false, "prior=user, pname=t0"},
      {{"method=nosuch"}, false, ""},
  };
  for (const Case& c : cases) {
    const RotationOptions r = spec(c.options, c.previous);
    EXPECT_EQ(r.optionText(), c.text);
    // What is written reads back to the same specification.
    const RotationOptions again(2, 6, c.previous, rotationOptionSlots(r.optionText()));
    EXPECT_EQ(again.optionText(), c.text);
  }
}

// Runs both forms of the check on the same specification: validate(true) must leave the code and
// the exact detail text in the thread error, validate(false) must reach the same verdict without
// touching it.
TEST_F(RotationSpecification, ChecksAndTheirDetails) {
  struct Case {
    std::initializer_list<const char*> options;
    // 0 marks a valid specification; otherwise 1317 goes with a matrix name that was not given and
    // 1912 with a value that is refused.
    int32_t code;
    const char* detail;
    int32_t m = 2, p = 6;
  };
  // Limits are tried on both sides: 6 passes for orthomax and 6.01 does not, 10000 starts pass and
  // 10001 do not. For gcf, "1 2 withna" expands to four values, the right count, so the missing
  // value is what fails, while "1 2 3" is one value short. The hk case breaks two limits and
  // expects both explanations in one text. Simplimax depends on the shape: 2 factors by 3
  // variables make 6 loadings, so 0.2 asks for 1.2 of them and is refused, and 0.25 asks for 1.5
  // and passes.
  const Case cases[] = {
      {{"method=target"}, 1317, "for the user-specified target matrix"},
      {{"method=cf", "param=1.5"},
       1912,
       "for the rotation parameter (Crawford-Ferguson factor parsimony weight should be >=0 and <=1)"},
      {{"method=cf", "param=1"}, 0, ""},
      {{"method=gcf", "param=1 2 withna"}, 1912, "for the rotation parameters (missing values found in parameter vector)"},
      {{"method=gcf", "param=1 2 3"}, 1912, "rotation parameters"},
      {{"method=geomin", "param=0"}, 1912, "for the rotation parameter (epsilon offset should be a small positive number)"},
      {{"method=hk", "param=2", "preparam=7"},
       1912,
       "for the rotation parameters (Harris-Kaiser power parameter should be >=0 and <=1) (Pre-rotation Orthomax "
       "power parameter weight should be >=0 and <=6)"},
      {{"method=oblimin", "param=onena"}, 1912, "for the rotation parameter (Oblimin deviation from orthogonality)"},
      {{"method=orthomax", "param=6"}, 0, ""},
      {{"method=orthomax", "param=6.01"},
       1912,
       "for the rotation parameter (Orthomax factor parsimony weight should be >=0 and <=6)"},
      {{"method=promax", "param=0"}, 1912, "for the rotation parameters (Promax power parameter must be greater than 0)"},
      {{"method=simplimax", "param=0.2"},
       1912,
       "for the rotation parameter (Simplimax fraction of near-zero loadings must result in a valid number of "
       "near-zero loadings",
       2, 3},
      {{"method=simplimax", "param=0.25"}, 0, "", 2, 3},
      {{"method=simplimax", "param=1.5"},
       1912,
       "for the rotation parameter (Simplimax fraction of near-zero loadings must be a fraction (must be > 0 and <= 1))"},
      {{"prior=random", "preps=0"}, 1912, "> 0 and <= 10000 for the number of initial starts."},
      {{"prior=random", "preps=10001"}, 1912, "> 0 and <= 10000 for the number of initial starts."},
      {{"prior=random", "preps=10000"}, 0, ""},
      {{"prior=user"}, 1317, "for the user-specified initial rotation matrix"},
  };
  // NA parameters come from objects of the page.
  auto withNA = std::make_unique<Matrix>(1, 2, true);
  *withNA->elementAddress(0, 0) = NA;
  *withNA->elementAddress(0, 1) = 4;
  // ASSERT_TRUE leaves the test on failure, so the pointer is released only after the rename has
  // succeeded; until then unique_ptr still frees the matrix.
  ASSERT_TRUE(withNA->rename(vstring("WITHNA"), true, true));
  (void)withNA.release();
  auto oneNA = std::make_unique<Matrix>(1, 1, true);
  *oneNA->elementAddress(0, 0) = NA;
  ASSERT_TRUE(oneNA->rename(vstring("ONENA"), true, true));
  (void)oneNA.release();
  for (const Case& c : cases) {
    // An error left by the case before would otherwise be read as this one's.
    threadErrorClear();
    const RotationOptions r = spec(c.options, false, c.m, c.p);
    const bool valid = r.validate(true);
    EXPECT_EQ(valid, c.code == 0) << c.detail;
    EXPECT_EQ(currentThreadErrorCode(), c.code) << c.detail;
    // A valid case has no detail to compare; its code of 0 has been checked already.
    if (c.code != 0) {
      EXPECT_EQ(std::string(threadErrorRecord().detail.view()), c.detail);
    }
    // The dialog's form of the check reports nothing.
    threadErrorClear();
    // Same verdict as above, this time with the error cleared beforehand, so a code found
    // afterwards could come only from this call.
    EXPECT_EQ(r.validate(false), c.code == 0);
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
}

TEST_F(RotationSpecification, PromptsOfTheDialogsCheck) {
  // Has to exist before the checks run, since it collects the status texts that validate(false)
  // produces.
  testing::ScopedScriptedUi ui;
  const struct {
    std::initializer_list<const char*> options;
    const char* prompt;
  } cases[] = {
      {{"method=target"}, "Please enter a name for the user-specified target matrix"},
      {{"prior=user"}, "Please enter a name for the user-specified initial rotation matrix"},
      {{"prior=random", "preps=0"}, "Please enter an integer value > 0 and <= 10000 for the number of initial starts."},
      {{"method=gcf", "param=1 2"}, "Invalid specification for the rotation parameters"},
      {{"method=geomin", "param=2"},
       "Invalid specification for the rotation parameter (epsilon offset should be a small positive number)"},
  };
  // The status texts pile up over the loop, so the last one is compared. The five prompts all
  // differ, which means a text left from the previous case cannot pass for the current one.
  for (const auto& c : cases) {
    EXPECT_FALSE(spec(c.options).validate(false));
    EXPECT_EQ(currentThreadErrorCode(), 0);
    // back() on an empty list is undefined, so this stops the test first.
    ASSERT_FALSE(ui->statusTexts().empty());
    EXPECT_EQ(ui->statusTexts().back(), c.prompt);
  }
}

// The same vector is handed to each call and compared whole, so parameters() has to replace the
// old contents and not append to them.
TEST_F(RotationSpecification, ParametersAndStartCount) {
  std::vector<double> values;
  ASSERT_TRUE(spec({"method=hk", "param=.25"}).parameters(values));
  // preparam was not given; the second value is its default of 1.
  EXPECT_EQ(values, (std::vector<double>{0.25, 1.0}));
  ASSERT_TRUE(spec({"method=gcf", "param=1 -2 3 4"}).parameters(values));
  EXPECT_EQ(values, (std::vector<double>{1, -2, 3, 4}));
  EXPECT_EQ(spec({}).startCount(), 1);
  // 25 is the default number of random starts; without prior=random there is a single start.
  EXPECT_EQ(spec({"prior=random"}).startCount(), 25);
  EXPECT_EQ(spec({"prior=random", "preps=7"}).startCount(), 7);
  // A target of the wrong size, and one of the right size read by columns.
  auto wrong = std::make_unique<Matrix>(2, 5, true);
  // The matrix has 2 columns and 5 rows, while the default specification wants 2 factors by 6
  // variables.
  ASSERT_TRUE(wrong->rename(vstring("TWRONG"), true, true));
  (void)wrong.release();
  EXPECT_FALSE(spec({"method=target", "param=twrong"}).parameters(values));
  EXPECT_EQ(currentThreadErrorCode(), 16);
  EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "in user-specified target matrix");
  threadErrorClear();
  auto right = std::make_unique<Matrix>(2, 3, true);
  // Each value tells its place: tens for the row and units for the column, so row 2 of column 1
  // holds 21. Reading by columns must give 0, 10, 20 and then 1, 11, 21; reading by rows would
  // start 0, 1.
  for (int32_t j = 0; j < 2; ++j)
    for (int32_t i = 0; i < 3; ++i) *right->elementAddress(j, i) = 10 * i + j;
  ASSERT_TRUE(right->rename(vstring("TRIGHT"), true, true));
  (void)right.release();
  ASSERT_TRUE(spec({"method=target", "param=tright"}, false, 2, 3).parameters(values));
  EXPECT_EQ(values, (std::vector<double>{0, 10, 20, 1, 11, 21}));
  EXPECT_FALSE(spec({"method=target", "param=absent"}, false, 2, 3).parameters(values));
  // A name that is not on the page has its own code, distinct from the 16 for a wrong size.
  EXPECT_EQ(currentThreadErrorCode(), 182);
}

TEST_F(RotationSpecification, OutputTexts) {
  struct Case {
    std::initializer_list<const char*> options;
    const char* method;
  };
  // The type is printed even where the options leave it out: oblimin and geomin are oblique by
  // default, and promax prints as Orthoblique. Parameters are printed as numbers, so .5 becomes
  // 0.5 and the default 3.0 becomes 3. A special name follows when the parameter hits a known
  // case, and cf with 0.25 hits none for 2 factors and 6 variables.
  const Case cases[] = {
      {{}, "Orthogonal Varimax"},
      {{"method=orthomax", "param=0"}, "Orthogonal Orthomax(0), Quartimax"},
      {{"method=orthomax", "param=1"}, "Orthogonal Orthomax(1), Varimax"},
      {{"method=orthomax", "param=1.5"}, "Orthogonal Orthomax(1.5)"},
      {{"method=orthomax", "param=6"}, "Orthogonal Orthomax(6), Factor Parsimony"},
      // k = 2, p = 6: equamax is gamma = 1 and parsimax 6/6 = 1 too, so
      // the first match (varimax) wins; with 4 factors gamma 2 is equamax.
      {{"method=cf", "param=0"}, "Orthogonal Crawford-Ferguson(0) / Quartimax"},
      {{"method=cf", "param=0.25", "type=oblique"}, "Oblique Crawford-Ferguson(0.25)"},
      {{"method=oblimin", "param=.5"}, "Oblique Oblimin(0.5) / Biquartimin"},
      {{"method=oblimin", "param=1"}, "Oblique Oblimin(1) / Covarimin"},
      {{"method=geomin"}, "Oblique Geomin(0.01)"},
      {{"method=promax"}, "Orthoblique Promax(3)"},
      {{"method=entratio"}, "Orthogonal Entropy Ratio"},
      {{"method=pattern", "type=oblique"}, "Oblique Pattern Simplicity"},
  };
  for (const Case& c : cases) EXPECT_EQ(spec(c.options).methodText(true), c.method);
  // The equamax weight is half the number of factors, 4 / 2 = 2 here.
  EXPECT_EQ(spec({"method=orthomax", "param=2"}, false, 4, 6).methodText(true), "Orthogonal Orthomax(2), Equamax");
  // For Crawford-Ferguson the equamax weight is m / (2p), here 3 / 12 = 0.25. With the 2 factors
  // of the table above it is 2 / 12, which is why the same 0.25 has no name there.
  EXPECT_EQ(spec({"method=cf", "param=.25"}, false, 3, 6).methodText(true), "Orthogonal Crawford-Ferguson(0.25) / Equamax");
  EXPECT_EQ(spec({}).startsText(), "Unrotated");
  EXPECT_EQ(spec({"prior=random", "preps=9", "pseed=12", "prng=mt"}).startsText(),
            "Orthogonal Random (reps=9, rng=mt, seed=12)");
  // Without a seed in the options the text shows -999 in its place, next to the default count and
  // generator.
  EXPECT_EQ(spec({"prior=random"}).startsText(), "Orthogonal Random (reps=25, rng=kn, seed=-999)");
}

}  // namespace
}  // namespace tamrix
