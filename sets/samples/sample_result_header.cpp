/*
 * Answers a result table's header questions from the sample it refers to, which must outlive it;
 * the adjusted-sample report returns all five lines, even unfilled ones.
 */
#include "sets/samples/sample_result_header.h"

#include <iterator>

#include "sets/samples/sample.h"

namespace tamrix {

vstring SampleResultHeader::outputDescription() const {
  return sample_.describeForOutput(false, vstring(), true);
}

int32_t SampleResultHeader::includedObservations() const { return sample_.includedCount(); }

std::vector<vstring> SampleResultHeader::adjustedSampleLines() {
  vstring lines[5];
  sample_.reportAdjustedSample(lines, casesWording_);
  return std::vector<vstring>(std::begin(lines), std::end(lines));
}

}  // namespace tamrix
