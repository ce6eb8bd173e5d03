#pragma once
// The BDS independence test of a series (the view "BDSTEST"): its settings
// record, shared with the dialog, and the view that builds the test's table.

#include <cstdint>
#include <span>
#include <string>

namespace tamrix {

class series;
class vstring;
class Table;

// Control ids of the dialog "STAT_BDSSpec". The four method radios are one
// group; the dialog exchanges the group's index, in this order: pairs,
// fixed value, standard deviations, range.
namespace bdsdialog {
inline constexpr const char* kTemplate = "STAT_BDSSpec";
inline constexpr int32_t kPairs = 2530;
inline constexpr int32_t kStandardDeviations = 2531;
inline constexpr int32_t kRange = 2532;
inline constexpr int32_t kFixedValue = 2533;
inline constexpr int32_t kValue = 2534;
inline constexpr int32_t kMaxDimension = 2535;
inline constexpr int32_t kRepetitions = 2536;
inline constexpr int32_t kBootstrap = 2537;
inline constexpr size_t kTextLimit = 255;
}  // namespace bdsdialog

// The settings of one run. Every run starts from the defaults, so nothing
// carries over from the run before.
struct BDSSettings {
  int32_t fractionOfPairs = 1;
  int32_t standardDeviations = 0;
  int32_t fractionOfRange = 0;
  int32_t fixedValue = 0;
  std::string value = ".7";
  std::string maxDimension = "6";
  int32_t bootstrap = 0;
  std::string repetitions;

  // The defaults, with the repetitions for n observations.
  void reset(int32_t n);
  // The method as its radio id.
  int32_t method() const;
  void setMethod(int32_t radioId);
};

// The process's settings record.
BDSSettings& bdsSettings();

// The default repetitions text for n observations.
std::string bdsDefaultRepetitions(int32_t n);

// The dialog over the settings; false on Cancel.
[[nodiscard]] bool runBdsDialog(BDSSettings& settings);

// The test of the series over the active page's current sample with the
// command's options (M=, E=, D=, B, B=, O=); the table, or null on failure
// or cancel with the error pending.
Table* bdsTest(series& s, std::span<const vstring> options);

// Installs the view at start-up.
void registerBdsTestEntry();

}  // namespace tamrix
