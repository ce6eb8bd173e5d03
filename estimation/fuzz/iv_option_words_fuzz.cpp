// Option words of TSLS, GMM and LIML equations, as users type them and as
// saved equations hold them: read into each method's record. Oracle: words
// a record accepts are written back as words that read to the same choices.
// Each reading starts from the same random draws, as a value may be an
// expression that draws (a bandwidth of NRND).

#include <cstdlib>
#include <string>
#include <vector>

#include "estimation/equation/iv_transfers.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/thread_error.h"

namespace {

std::vector<std::string> writtenWords(int32_t next, const std::vector<std::string>& slots) {
  return {slots.begin(), slots.begin() + next};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  const int32_t count = static_cast<int32_t>(in.below(20)) + 1;
  std::vector<std::string> words;
  for (int32_t i = 0; i < count; ++i) words.push_back(in.text());
  std::vector<std::string> slots(40);

  tamrix::GmmTransfer gmm(6, 14, 0, 2);
  if (gmm.readOptions(words, 100)) {
    const std::vector<std::string> out = writtenWords(gmm.writeOptions(slots, 0), slots);
    tamrix::GmmTransfer again(6, 14, 0, 2);
    tamrix::fuzzing::seedRandomDraws();
    if (!again.readOptions(out, 100) || again.weighting.type != gmm.weighting.type ||
        again.covariance.type != gmm.covariance.type || again.iteration != gmm.iteration ||
        again.dfFlag != gmm.dfFlag)
      std::abort();
  }
  tamrix::threadErrorClear();
  tamrix::fuzzing::seedRandomDraws();
  tamrix::LimlTransfer liml(3, 14, 0, 2);
  if (liml.readOptions(words, 100)) {
    const std::vector<std::string> out = writtenWords(liml.writeOptions(slots, 0), slots);
    tamrix::LimlTransfer again(3, 14, 0, 2);
    tamrix::fuzzing::seedRandomDraws();
    if (!again.readOptions(out, 100) || again.limlCovariance != liml.limlCovariance ||
        again.kClassText != liml.kClassText || again.covarianceChoice() != liml.covarianceChoice())
      std::abort();
  }
  tamrix::threadErrorClear();
  return 0;
}
