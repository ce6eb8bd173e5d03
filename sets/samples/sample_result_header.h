#pragma once
// A sample object as the source of the header lines of result tables
// (output/table/table_text.h).

#include <cstdint>
#include <vector>

#include "output/table/table_text.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class sample;

class SampleResultHeader final : public ResultSample {
 public:
  SampleResultHeader(sample& s, bool casesWording) : sample_(s), casesWording_(casesWording) {}
  vstring outputDescription() const override;
  int32_t includedObservations() const override;
  std::vector<vstring> adjustedSampleLines() override;

 private:
  sample& sample_;
  bool casesWording_;
};

}  // namespace tamrix
