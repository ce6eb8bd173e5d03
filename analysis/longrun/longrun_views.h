#pragma once
// The long-run variance view of a series and the long-run covariance view
// of a group (LRVAR, LRCOV), and the whitening procedure of both
// (MAKEWHITEN): their option records, the data they hand to the long-run
// covariance estimators, and what they show and store.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "stats/longrun/lrcov_estimators.h"

namespace tamrix {

class series;
class series_list;
class viewObject;
class vstring;

// Window codes of the view, in list order.
inline constexpr int32_t kLongRunWindowSymmetric = 0;

struct LongRunVarOptions {
  int32_t window = kLongRunWindowSymmetric;
  std::string outName;
  LongRunCovOptions cov;
  int32_t flags = 1;  // bit 0: the "window" word is read; bit 1: d.f. adjustment by default
  bool outputNameRequired = false;

  LongRunVarOptions(std::span<const vstring> options, const vstring& prefix, int32_t flagBits, int32_t lrMode,
                    int32_t sampleSize, int32_t kernelMode, bool nameRequired);
  void parse(std::span<const vstring> options, const vstring& prefix);
  // 1 when usable; else 0 with the error set (reportAsError) or a message.
  [[nodiscard]] int32_t validate(bool reportAsError) const;
};

// The option word, list text and title pieces of a window code 0..4.
const char* longRunWindowWord(int32_t window);
const char* longRunWindowListText(int32_t window);
// The view's title, e.g. "Centered Strict One-Sided Long-run Covariance (Lags)".
std::string longRunTitle(int32_t window, bool group, bool centred, const std::string& rowWeights);

struct WhitenOptions {
  LRCovOptions lrcov;
  std::string groupName;
  std::string outputNames;
  std::string coefName;

  void init(const std::string& arguments, std::span<const vstring> options, const vstring& prefix,
            int32_t sampleSize, const std::string& defaultNames);
  void setNames(const std::string& arguments, const std::string& defaultNames);
  void parse(std::span<const vstring> options, const vstring& prefix);
  [[nodiscard]] int32_t validate(bool reportAsError) const;
};

// The series of a view or procedure with their display texts; a series
// run holds one.
struct LongRunMembers {
  std::vector<series*> members;
  std::vector<std::string> names;
  bool expressions = false;
  bool group = false;
  std::string memberText() const;
};

viewObject* longRunVarianceView(const LongRunMembers& data, std::span<const vstring> options);
// Nothing is returned; a failure leaves the error set.
void makeWhitenProc(const LongRunMembers& data, const std::string& arguments, std::span<const vstring> options,
                    const std::string& defaultNames);

// Installs kLongRunVariance and kMakeWhitened, which series and groups share.
void registerLongRunViewEntries();

}  // namespace tamrix
