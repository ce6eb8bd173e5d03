// The records of a VAR's impulse-response settings (51) and structural
// results (52): the sound seeds of their fuzz corpora read and write back
// byte for byte, the damaged ones are the format error and leave the
// target untouched.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "estimation/var/imp_rsp.h"
#include "estimation/var/svar.h"
#include "estimation/var/var_settings_records.h"
#include "platform/testing/test_data_dir.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Reads stored records from disk, decodes them and either encodes them again for comparison with
// the original bytes or expects a refusal. Impulse settings and structural results go through the
// same two paths, each with its own decoder and encoder. The fixture is needed because the
// refusals are told apart by the thread error code.
class VarSettingsRecords : public testing::ThreadErrorFixture {};

// Binary mode keeps newline translation from altering the bytes. A file that does not open gives
// an empty vector, which the round trips rule out before decoding.
std::vector<uint8_t> seed(const char* folder, const char* name) {
  std::ifstream in(std::string(tamrixTestSourceRoot()) + "/estimation/fuzz/corpus/" + folder + "/" + name,
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(VarSettingsRecords, ImpulseSettingsReadBackAndDamageIsRefused) {
  for (const char* name : {"cholesky_analytic", "new_settings"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = seed("imp_rsp_record", name);
    ASSERT_FALSE(bytes.empty());
    ImpRsp s;
    ASSERT_TRUE(decodeImpRsp(bytes, s));
    const std::string again = encodeImpRsp(s);
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()), bytes);
  }
  ImpRsp s;
  ASSERT_TRUE(decodeImpRsp(seed("imp_rsp_record", "cholesky_analytic"), s));
  EXPECT_EQ(s.choleskyOrder, "Y2 Y1");
  EXPECT_EQ(s.seKind, ImpRsp::kSeAnalytic);
  // The factor is square over the names in the ordering: Y2 and Y1 make it 2 x 2.
  EXPECT_EQ(s.lastFactor.rows, 2);
  for (const char* name : {"kind_out_of_range", "factor_not_square_over_names", "truncated", "trailing_bytes"}) {
    SCOPED_TRACE(name);
    // Clearing first keeps the code left by the previous seed from satisfying the check.
    threadErrorClear();
    ImpRsp kept;
    // A marker set before decoding; a decoder that wrote into its target before finding the damage
    // could overwrite it.
    kept.periods = 7;
    EXPECT_FALSE(decodeImpRsp(seed("imp_rsp_record", name), kept));
    EXPECT_EQ(threadErrorRecord().code, 51);
    EXPECT_EQ(kept.periods, 7);
  }
}

TEST_F(VarSettingsRecords, StructuralResultsReadBackAndDamageIsRefused) {
  for (const char* name : {"estimated", "not_estimated"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = seed("svar_record", name);
    ASSERT_FALSE(bytes.empty());
    SVARresults r;
    ASSERT_TRUE(decodeSvarResults(bytes, r));
    const std::string again = encodeSvarResults(r);
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()), bytes);
  }
  SVARresults r;
  ASSERT_TRUE(decodeSvarResults(seed("svar_record", "estimated"), r));
  EXPECT_EQ(r.k, 2);
  EXPECT_EQ(r.parameterValues.size(), 3u);
  // With k = 2, A and B have four cells each, so the covariance over all eight is 8 * 8 = 64
  // values.
  EXPECT_EQ(r.abCovariance.size(), 64u);
  for (const char* name : {"status_out_of_range", "covariance_short", "truncated", "too_many_parameters"}) {
    SCOPED_TRACE(name);
    threadErrorClear();
    SVARresults kept;
    kept.iterations = 9;
    EXPECT_FALSE(decodeSvarResults(seed("svar_record", name), kept));
    // This 51 is the format error, the same for both kinds of record, and not a record number.
    EXPECT_EQ(threadErrorRecord().code, 51);
    EXPECT_EQ(kept.iterations, 9);
  }
}

}  // namespace
}  // namespace tamrix
