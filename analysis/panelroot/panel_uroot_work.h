#pragma once
// The work of one panel unit-root run, shared by the files of this folder:
// the options in per-cross-section arrays and the samples and lags of
// every cross-section (panel_uroot_work.cpp), the panel statistics
// (panel_uroot_statistics.cpp), the result table and the saved matrix
// (panel_uroot_results.cpp); the entries that fill it are in
// panel_uroot_entries.cpp.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/panelroot/panel_uroot.h"
#include "runtime/missing_value.h"
#include "runtime/progress_report.h"

namespace tamrix {

class Table;
class sample;
class workfile;

namespace panelroot {

using Slot = std::array<double, 7>;
using Row = std::array<double, 7>;

inline Slot naSlot() {
  Slot s;
  s.fill(NA);
  return s;
}

// The thread's error `code` with `detail` as its second text.
void failWith(int32_t code, const std::string& detail);

// The state of one run, from the options through the statistics to the
// table; each entry fills `sections` and runs it.
struct PanelUrootWork {
  int32_t codes[7] = {};
  Slot slots[7];
  int32_t exogenous = 1;
  int32_t criterion = 2;
  int32_t kernel = 2;
  int32_t bandwidthMethod = 1;
  double lagPValue = NA;
  int32_t testType = 1;
  int32_t nextSlot = 0;
  bool panel = true;
  std::string objectName;
  std::vector<std::string> memberLabels;
  std::vector<CrossSectionData> sections;
  std::unique_ptr<sample> workSample;
  int32_t minObs = 0;
  int32_t totalObs = 0;
  int32_t withData = 0;
  int32_t count = 0;
  int32_t valid = 0;
  bool obsBasedMaxLag = false;
  bool userMaxLags = false;
  bool automaticLags = false;
  bool userLagsFlag = false;
  std::vector<int32_t> observations;
  std::vector<int32_t> maxLag;
  std::vector<int32_t> userLag;
  std::vector<int32_t> lagUsed;
  std::vector<int32_t> validity;
  std::vector<double> bandwidth;
  int32_t largestLag = -1;
  int32_t smallestLag = -1;
  std::vector<Row> intermediate;
  Row pooled{};
  std::string saveName;
  int32_t difference = 0;
  bool balanced = false;
  bool equalObs = true;
  bool momentsWarning = false;
  bool lagTestsAllowed = true;
  bool tbarShown = false;
  bool fisherRun = false;
  bool match = false;
  bool showTStat = false;
  bool naFlag = false;
  double userBandwidthValue = -1.0;

  // The status line of the long loops; within a summary its five tests
  // share one count, each test a fifth of it.
  ProgressClock clock;
  std::string clockPrefix;
  int32_t summaryPhase = -1;

  PanelUrootWork();

  // Options, samples and lags (panel_uroot_work.cpp).
  // Reports step `done` every `every` steps; false on a user break.
  bool progress(const char* prefix, int32_t done, int32_t total, int32_t every);
  bool testProgress(const char* prefix, int32_t i);
  bool init(const PanelUrootSpec& spec);
  bool copyOptions(const PanelUrootSpec& spec);
  // One common sample: the rows where every member has a value at the row
  // and at the r rows before it that the test's differences and lags use.
  void balanceSample();
  bool checkSamples();
  bool lagBased() const { return testType != kPanelFisherPP && testType != kPanelHadri; }
  void setupFor(CrossSectionUnitRootTest& r, int32_t i, int32_t lag) const;
  bool validate();
  bool determineLags();
  // True: skip the cross-section (dropped); false with the error kept: stop.
  bool handleError(int32_t& n, int32_t i);
  void noteLag(int32_t lag);
  // Common opening of the loops: false when the cross-section is skipped
  // (or, with a balanced sample, the run stops with the error set).
  bool takesPart(int32_t i, int32_t& n);
  void noteObservations(int32_t& first, int32_t obs);
  Slot& newSlot(int32_t code);

  // The panel statistics (panel_uroot_statistics.cpp).
  bool runLevinLinChu();
  bool runBreitung();
  bool runImPesaranShin(bool summary);
  bool runFisher(bool single);
  bool runHadri();
  bool runTests();

  // The result table and the saved matrix (panel_uroot_results.cpp).
  std::string namePart() const;
  void number(Table& t, int32_t c, int32_t r, double v, double fmt);
  Table* showResults(const std::string& title, const workfile& page);
  void writeSummaryTable(Table& t, int32_t& row);
  void writeSingleTestTable(Table& t, int32_t& row, int32_t columns);
  void writeIntermediateTable(Table& t, int32_t& row, int32_t columns, const workfile& page);
  void saveResults();
};

}  // namespace panelroot
}  // namespace tamrix
