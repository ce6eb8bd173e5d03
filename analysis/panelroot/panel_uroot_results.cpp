// The result table of a panel unit-root run and the matrix SAVE= names.

#include "analysis/panelroot/panel_uroot_work.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/matrix/matrix.h"
#include "data/series/series.h"
#include "objects/object_names.h"
#include "output/table/dense_table.h"
#include "output/table/table.h"
#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "stats/unitroot/unit_root_variance.h"
#include "workfile/active_page.h"

namespace tamrix::panelroot {

namespace {

// Builds the printed output of a finished panel unit-root run and, when a save name is set, a
// matrix of the same figures. showResults writes from top to bottom and passes its row counter by
// reference to the table writers, and each leaves it at the next free row. The figures come from
// codes, slots, intermediate and pooled, which the test runners must have filled before. Writing a
// result cell can raise naFlag, so the closing notes are chosen only after the result table is
// written.
constexpr int32_t kIntermediateLimit = 500;

constexpr uint32_t kJustLeft = 0;
constexpr uint32_t kJustRight = 2;
constexpr uint32_t kJustCenter = 1;

// The family form goes into the table title, the other form into the method column. An unlisted
// code, 0 included, sets the internal error, so callers either skip empty slots or check for a
// pending error afterwards.
const char* statisticName(int32_t code, bool family) {
  switch (code) {
    case 3: return family ? "Levin, Lin & Chu" : "Levin, Lin & Chu t*";
    case 4: return family ? "Breitung" : "Breitung t-stat";
    case 5: return "Harris and Tzavalis";
    case 8: return family ? "Im, Pesaran and Shin" : "Im, Pesaran and Shin t-bar";
    case 9: return family ? "Im, Pesaran and Shin" : "Im, Pesaran and Shin W-stat ";
    case 12: return family ? "ADF Fisher" : "ADF - Fisher Chi-square";
    case 13: return family ? "ADF Fisher" : "ADF - Choi Z-stat";
    case 15: return family ? "Phillips-Perron Fisher" : "PP - Fisher Chi-square";
    case 16: return family ? "Phillips-Perron Fisher" : "PP - Choi Z-stat";
    case 20: return family ? "Hadri" : "Hadri Z-stat";
    case 21: return family ? "Hadri" : "Heteroscedastic Consistent Z-stat";
    default: threadErrorSet(errorcode::kInternal); return "NO TEST";
  }
}

// The format must consume exactly one double. Output longer than 63 characters is cut to fit the
// buffer.
std::string numberText(double x, const char* format) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, x);
  return buffer;
}

// Codes 1 to 6 index the list from zero, so 2 gives SIC. Code 7, the t-statistic rule, is worded
// by showResults and gives an empty string here.
const char* criterionText(int32_t code) {
  static constexpr const char* kNames[] = {"AIC", "SIC", "HQC", "MAIC", "MSIC", "MHQC"};
  return code >= 1 && code <= 6 ? kNames[code - 1] : "";
}

}  // namespace

// The result starts with a blank so that it joins straight onto a phrase; showResults cuts that
// blank off again for the Series line. For an object named gdp, a difference of 2 gives D(GDP,2)
// after the blank, and a difference of 0 gives GDP.
std::string PanelUrootWork::namePart() const {
  std::string name = objectName.empty() ? "UNTITLED" : objectName;
  name = asciiUpperCopy(name);
  if (difference == 1) return " D(" + name + ")";
  if (difference == 2) return " D(" + name + ",2)";
  return " " + name;
}

void PanelUrootWork::number(Table& t, int32_t c, int32_t r, double v, double fmt) {
  // An infinite statistic is printed as the text NA and remembered in naFlag, which makes
  // showResults add the explaining note. A missing value just leaves the cell empty and raises no
  // flag.
  if (std::isinf(v)) {
    t.setText(c, r, vstring("NA"), kJustRight);
    naFlag = true;
    return;
  }
  if (isNA(v)) return;
  t.setNumberJustified(c, r, v, fmt, kJustRight);
}

// Returns a table the caller owns, or nullptr if an error is pending; in that case the unique_ptr
// frees the half-built table.
Table* PanelUrootWork::showResults(const std::string& title, const workfile& page) {
  const bool summary = testType == kPanelSummary;
  // The width is one label column plus the columns of the intermediate table: three for Fisher-PP,
  // seven for LLC and IPS, four for the rest. A new column in writeIntermediateTable needs a wider
  // count here, or it is clipped there.
  int32_t columns = 5;
  if (testType == kPanelFisherPP) columns = 4;
  if (testType == kPanelLLC || testType == kPanelIPS) columns = 8;
  // The fixed part leaves room for headings, notes and pooled rows around the section list. With
  // 30 cross-sections a single test gets 90 rows; with 2000 the list is capped at 500 and the
  // table gets 560.
  const int32_t rows = summary ? 40 : (count <= kIntermediateLimit ? count : kIntermediateLimit) + 60;
  auto table = std::make_unique<DenseTable>();
  table->constructSized(columns, rows, 80, false);
  table->setColumnWidth(0, summary ? 250 : 150);
  const std::string name = namePart();
  std::string tableTitle = summary ? title + " on" + name
                                   : std::string(statisticName(codes[0], true)) + " Unit Root Test on" + name;
  // statisticName sets an error when the first slot is empty, and this check stops such a run
  // before anything is laid out.
  if (threadErrorPending()) return nullptr;
  table->setTitle(vstring(tableTitle.c_str()));
  int32_t row = 0;
  auto text = [&](int32_t c, const std::string& s, uint32_t j = kJustLeft) {
    table->setText(c, row, vstring(s.c_str()), j);
  };
  std::string lower = title;
  // Starts at index 1 so the first letter keeps its case: Panel Unit Root becomes Panel unit root.
  for (size_t i = 1; i < lower.size(); ++i) lower[i] = textchars::asciiLower(lower[i]);
  text(0, lower + ": Summary ");
  ++row;
  std::string members;
  // A panel run names its one object. A group run lists the label of each series, and beyond 500
  // series only the first label, to keep the line bounded.
  if (panel) {
    members = name.substr(1);
  } else if (count <= kIntermediateLimit) {
    for (int32_t i = 0; i < count; ++i) members += (i ? ", " : "") + sections[static_cast<size_t>(i)].label;
  } else {
    members = sections[0].label;
  }
  members = asciiUpperCopy(members);
  text(0, "Series: " + members);
  ++row;
  table->setText(0, row++, formatDateTimeStamp(static_cast<int64_t>(std::time(nullptr))), kJustLeft);
  text(0, "Sample: " + std::string(workSample->describeForOutput(false, vstring(), true).view()));
  ++row;
  text(0, std::string("Exogenous variables: ") +
              (exogenous == 1 ? "Individual effects"
                              : (exogenous == 2 ? "Individual effects, individual linear trends" : "None")));
  ++row;
  // In a summary, runTests skips the lag-based tests when lagTestsAllowed is off, so a lag line
  // would describe nothing.
  if ((summary && lagTestsAllowed) || (!summary && lagBased())) {
    std::string line;
    if (automaticLags) {
      text(0, obsBasedMaxLag && userMaxLags
                  ? "Automatic and user specified of maximum lags"
                  : (obsBasedMaxLag ? "Automatic selection of maximum lags" : "User-specified maximum lags"));
      ++row;
      line = "Automatic lag length selection based on ";
      line += criterion == 7 ? "Asymptotic t-statistic (p=" +
                                   std::string(numberText(lagPValue, cformat::kTwelveDigits)) + ")"
                             : criterionText(criterion);
    } else {
      line = "User-specified lags";
    }
    // Both flags together mean that some sections had their lag chosen and others had it given,
    // which the wording has to show.
    line += automaticLags && userLagsFlag ? " for some, user-specified lags for others: " : ": ";
    // A common lag prints as one number. If the lags run from 1 to 4, the line ends in 1 to 4.
    if (smallestLag == largestLag)
      line += std::to_string(smallestLag);
    else
      line += std::to_string(smallestLag) + " to " + std::to_string(largestLag);
    text(0, line);
    ++row;
  }
  // Only these tests use a kernel estimate. The codes are those set by the BAND option: 0 user
  // value, 2 Andrews, 3 fixed Newey-West, and 1 falls to the default branch.
  if (summary || testType == kPanelLLC || testType == kPanelFisherPP || testType == kPanelHadri) {
    std::string line;
    switch (bandwidthMethod) {
      case 0:
        line = "User-specified bandwidth: " +
               std::string(numberText(userBandwidthValue, cformat::kTwelveDigits));
        break;
      case 2: line = "Andrews automatic bandwidth selection"; break;
      case 3: line = "Newey-West fixed bandwidth"; break;
      default: line = "Newey-West automatic bandwidth selection"; break;
    }
    text(0, line + " and " + kernelName(kernel));
    ++row;
  }
  if (summary && equalObs) {
    text(0, "Balanced observations for each test ");
    ++row;
  }
  if (summary)
    writeSummaryTable(*table, row);
  else
    writeSingleTestTable(*table, row, columns);
  table->showRow(row++);
  if (testType == kPanelHadri) {
    text(0,
         "* Note: High autocorrelation leads to severe size distortion in Hadri test, leading to "
         "over-rejection of the null. ");
    ++row;
  }
  // For Fisher tests and the summary the NA note is printed in addition to the probability note.
  // For another single test it takes the place of that note further down.
  const bool fisherType = summary || testType == kPanelFisherADF || testType == kPanelFisherPP;
  const char* naText = "Test statistic value of 'NA' due to the present of a p-value of one or zero";
  if (naFlag && fisherType) {
    text(0, naText);
    ++row;
  }
  // fisherRun is set by runFisher once it has cross-sections to combine, so the chi-square wording
  // appears only if such a statistic was computed.
  if (fisherRun) {
    text(0,
         "** Probabilities for Fisher tests are computed using an asymptotic Chi-square distribution. All "
         "other tests assume asymptotic normality.");
  } else if (!summary && naFlag) {
    text(0, naText);
  } else {
    text(0, "** Probabilities are computed assuming asympotic normality");
  }
  ++row;
  if (tbarShown) {
    text(0, "*** Critical values from original paper");
    ++row;
  }
  // A summary has no intermediate table, because each of its tests writes into the same
  // intermediate rows and only the last values would remain.
  if (!summary) writeIntermediateTable(*table, row, columns, page);
  // Hides what is left of the rows reserved above.
  table->hideRowsFrom(row + 1);
  // Saving comes before the last error check, so an error pending after it also discards the
  // table.
  if (!saveName.empty()) saveResults();
  if (threadErrorPending()) return nullptr;
  return table.release();
}

// Lists the filled slots in stored order and puts a null-hypothesis heading before the first test
// of each group. Each heading is written once, so the tests of a group have to sit next to each
// other in codes; runTests gives that order by running LLC and Breitung first.
void PanelUrootWork::writeSummaryTable(Table& t, int32_t& row) {
  t.showRow(row++);
  t.setText(3, row++, vstring("Cross-"), kJustRight);
  static constexpr const char* kHeads[] = {"Method", "Statistic", "Prob.**", "sections", "Obs"};
  for (int32_t c = 0; c < 5; ++c) t.setText(c, row, vstring(kHeads[c]), c == 0 ? kJustLeft : kJustRight);
  ++row;
  t.showRow(row++);
  bool common = false;
  bool individual = false;
  for (int32_t s = 0; s < 7; ++s) {
    const int32_t code = codes[s];
    if (code == 0) continue;
    if ((code == 3 || code == 4) && !common) {
      common = true;
      t.setText(0, row++, vstring("Null: Unit root (assumes common unit root process) "), kJustLeft);
    }
    if (code >= 5 && code <= 17 && !individual) {
      // The spacer row is wanted only between two groups. If no common-process test ran, this
      // heading directly follows the column heads.
      if (common) ++row;
      individual = true;
      t.setText(0, row++, vstring("Null: Unit root (assumes individual unit root process) "), kJustLeft);
    }
    t.setText(0, row, vstring(statisticName(code, false)), kJustLeft);
    // Slot layout: element 0 is the statistic, 1 its probability, 2 to 4 the t-bar critical
    // values, 5 the number of cross-sections and 6 the number of observations.
    number(t, 1, row, slots[s][0], -8);
    number(t, 2, row, slots[s][1], 6.4);
    number(t, 3, row, slots[s][5], 5);
    number(t, 4, row, slots[s][6], 9);
    ++row;
  }
}

void PanelUrootWork::writeSingleTestTable(Table& t, int32_t& row, int32_t columns) {
  // The positions follow the table width. LLC with 8 columns uses 4 and 6, IPS uses 5 and 7,
  // Fisher-PP with 4 columns uses 2 and 3, and the others with 5 columns use 3 and 4.
  const int32_t sCol =
      testType == kPanelLLC ? columns - 4 : (testType == kPanelIPS ? columns - 3 : columns - 2);
  const int32_t pCol = testType == kPanelLLC ? columns - 2 : columns - 1;
  std::string line =
      std::string("Total") + (equalObs ? " (balanced) observations: " : " number of observations: ");
  // Totals are read from the first slot alone; the second slot of a Fisher or Hadri run gets none
  // from its runner.
  line += numberText(slots[0][6], "%.0f");
  t.setText(0, row++, vstring(line.c_str()), kJustLeft);
  line = "Cross-sections included: " + std::string(numberText(slots[0][5], "%.0f"));
  // With 20 cross-sections holding data and 18 in the statistic, the line ends in (2 dropped).
  const int32_t dropped = withData - static_cast<int32_t>(slots[0][5]);
  if (dropped != 0) line += " (" + std::to_string(dropped) + " dropped)";
  t.setText(0, row++, vstring(line.c_str()), kJustLeft);
  t.showRow(row++);
  t.setText(0, row, vstring("Method"), kJustLeft);
  t.setText(sCol, row, vstring("Statistic"), kJustRight);
  t.setText(pCol, row, vstring("Prob.**"), kJustRight);
  ++row;
  t.showRow(row++);
  for (int32_t s = 0; s < 7; ++s) {
    if (codes[s] == 0) continue;
    t.setText(0, row, vstring(statisticName(codes[s], false)), kJustLeft);
    number(t, sCol, row, slots[s][0], -8);
    number(t, pCol, row, slots[s][1], 6.4);
    ++row;
    // Of the runners, only runImPesaranShin puts values into elements 2 to 4, for its t-bar slot.
    // The level labels go two columns left of the statistic, which is column 3 for IPS.
    if (!isNA(slots[s][2])) {
      static constexpr const char* kLevels[] = {"1% level ", "5% level ", "10% level "};
      t.setText(0, row, vstring("T-bar critical values ***: "), kJustLeft);
      for (int32_t l = 0; l < 3; ++l) {
        t.setText(sCol - 2, row, vstring(kLevels[l]), kJustLeft);
        number(t, sCol, row, slots[s][2 + l], -8);
        ++row;
      }
    }
  }
}

// Writes one row for each cross-section, then the pooled or average row for LLC, Breitung and IPS.
// The column lists below must keep the order in which the runners fill intermediate and pooled,
// since values are matched to headings by position only.
void PanelUrootWork::writeIntermediateTable(Table& t, int32_t& row, int32_t columns, const workfile& page) {
  (void)page;
  (void)columns;
  ++row;
  const bool common = testType == kPanelLLC || testType == kPanelBreitung;
  std::string null = testType == kPanelHadri ? "Stationarity "
                                             : (common ? "Unit root (common unit root process) "
                                                       : "Unit root (individual unit root process) ");
  t.setText(0, row++, vstring(("Null Hypothesis: " + null).c_str()), kJustLeft);
  std::string head;
  switch (testType) {
    case kPanelLLC: head = "Intermediate results on"; break;
    case kPanelBreitung: head = "Intermediate regression results on"; break;
    case kPanelFisherPP: head = "Intermediate Phillips-Perron test results"; break;
    case kPanelHadri: head = "Intermediate results on"; break;
    default: head = "Intermediate ADF test results"; break;
  }
  t.setText(0, row++, vstring((head + namePart()).c_str()), kJustLeft);
  ++row;
  t.showRow(row++);
  // h1 and h2 are the two heading lines over the section rows. h3 heads the pooled row, where the
  // same column holds another figure: for LLC the lag column carries mu* below.
  struct Col {
    const char* h1;
    const char* h2;
    const char* h3;
    double fmt;
  };
  std::vector<Col> cols;
  switch (testType) {
    case kPanelLLC:
      cols = {{"2nd Stage", "Coefficient", "Coefficient", -8},
              {"Variance", "of Reg", "t-Stat", -7},
              {"HAC of ", "Dep.", "SE Reg", -7},
              {"", "Lag", "mu*", 4},
              {"Max", "Lag", "sig*", 4},
              {"Band-", "width", "", 4.1},
              {"", "Obs", "Obs", 5}};
      break;
    case kPanelBreitung:
      cols = {{"S.E. of", "Regression", "Coefficient", -8},
              {"", " Lag", "t-Stat", 5},
              {"", "Max Lag", "SE Reg", 5},
              {"", " Obs", "Obs", 5}};
      break;
    case kPanelFisherADF:
      cols = {{"", "Prob.", "", 5.4}, {"", "Lag  ", "", 5}, {"", "Max Lag", "", 5}, {"", "Obs", "", 5}};
      break;
    case kPanelFisherPP:
      cols = {{"", "Prob.", "", 5.4}, {"", "Bandwidth", "", 5.1}, {"", "Obs", "", 5}};
      break;
    case kPanelIPS:
      cols = {{"", "t-Stat", "", -7}, {"", "Prob.", "", 5.4}, {"", "E(t)", "", 5.3}, {"", "E(Var)", "", 5.3},
              {"", "Lag", "", 3},     {"Max", "Lag", "", 3},  {"", "Obs", "", 5}};
      break;
    default:
      cols = {{"", "LM", "", -7}, {"", "HAC", "", -9}, {"", "Bandwidth", "", 5.1}, {"", "Obs", "", 5}};
      break;
  }
  // Column 0 is taken by the label, so at most columns() - 1 figures fit.
  const int32_t width = std::min<int32_t>(static_cast<int32_t>(cols.size()), t.columns() - 1);
  for (int32_t c = 0; c < width; ++c)
    t.setText(c + 1, row, vstring(cols[static_cast<size_t>(c)].h1), kJustRight);
  ++row;
  t.setText(0, row, vstring(panel ? "Cross" : "Series"), kJustLeft);
  for (int32_t c = 0; c < width; ++c)
    t.setText(c + 1, row, vstring(cols[static_cast<size_t>(c)].h2), kJustRight);
  ++row;
  if (panel) t.setText(0, row, vstring("section"), kJustLeft);
  ++row;
  t.showRow(row++);
  int32_t listed = 0;
  for (int32_t i = 0; i < count; ++i) {
    // An empty section of a panel is left out without a row and does not count towards the limit.
    // In a group run an empty series still gets its row.
    if (observations[static_cast<size_t>(i)] == 0 && panel) continue;
    if (listed == kIntermediateLimit) {
      t.setText(0, row++, vstring("Results Truncated"), kJustLeft);
      break;
    }
    ++listed;
    std::string label = sections[static_cast<size_t>(i)].label;
    if (!panel && difference == 1) label = "D(" + label + ")";
    if (!panel && difference == 2) label = "D(" + label + ",2)";
    t.setText(0, row, vstring(label.c_str()), kJustLeft);
    // A negative lag is the mark for a section that is not in the test; its figures are not read.
    if (lagUsed[static_cast<size_t>(i)] < 0) {
      t.setText(2, row, vstring("Dropped from Test"), kJustLeft);
    } else {
      for (int32_t c = 0; c < width; ++c) {
        const double v = intermediate[static_cast<size_t>(i)][static_cast<size_t>(c)];
        if (!isNA(v)) t.setNumberJustified(c + 1, row, v, cols[static_cast<size_t>(c)].fmt, kJustRight);
      }
    }
    ++row;
  }
  if (testType == kPanelLLC || testType == kPanelBreitung || testType == kPanelIPS) {
    t.showRow(row++);
    // The IPS averages stand under the same headings as the section rows, so no third heading line
    // is needed.
    if (testType != kPanelIPS) {
      for (int32_t c = 0; c < width; ++c)
        t.setText(c + 1, row, vstring(cols[static_cast<size_t>(c)].h3), kJustRight);
      ++row;
    }
    t.setText(0, row, vstring(testType == kPanelIPS ? "Average" : "Pooled"), kJustLeft);
    static constexpr double kFormats[] = {-8, 7.3, 5.3, 3.3, 3.3, 4, 4};
    for (int32_t c = 0; c < width; ++c) {
      const double v = pooled[static_cast<size_t>(c)];
      double fmt = kFormats[c];
      // The fourth pooled figure of Breitung is the observation count, where LLC has mu*, so the
      // shared format with decimals does not suit it.
      if (testType == kPanelBreitung && c == 3) fmt = 3;
      if (testType == kPanelLLC && c == 6) fmt = 4;
      if (!isNA(v)) t.setNumberJustified(c + 1, row, v, fmt, kJustRight);
    }
    ++row;
  }
  t.showRow(row++);
  if (momentsWarning) {
    t.setText(0, row++,
              vstring("Warning: for some series the expected mean and variance for the given lag and "
                      "observation are not covered in IPS paper"),
              kJustLeft);
  }
}

// Lays the figures out with seven rows and one column for each result. Unlike the printed list, a
// single-test matrix is not cut at 500 cross-sections.
void PanelUrootWork::saveResults() {
  int32_t cols = 6;
  const bool summary = testType == kPanelSummary;
  std::vector<Row> columnsOut;
  if (summary) {
    // The summary matrix keeps a fixed width of six, enough for LLC, Breitung, the two IPS
    // statistics and the two Fisher tests. Columns of unused slots are filled with NA.
    for (int32_t s = 0; s < 6; ++s) {
      Row r;
      for (int32_t k = 0; k < 7; ++k) r[static_cast<size_t>(k)] = codes[s] != 0 ? slots[s][k] : NA;
      columnsOut.push_back(r);
    }
  } else {
    // Dropped sections get no column, so column numbers need not match section numbers. An LLC run
    // with 10 sections in the test gives 10 + pooled + statistic = 12 columns.
    for (int32_t i = 0; i < count; ++i)
      if (lagUsed[static_cast<size_t>(i)] >= 0) columnsOut.push_back(intermediate[static_cast<size_t>(i)]);
    columnsOut.push_back(pooled);
    columnsOut.push_back(slots[0]);
    // These runs record a second statistic: the Choi Z, the second Hadri Z or the IPS t-bar.
    // showTStat is also switched on by runImPesaranShin when it adds the t-bar by itself.
    if (testType == kPanelFisherADF || testType == kPanelFisherPP || testType == kPanelHadri || showTStat)
      columnsOut.push_back(slots[1]);
    cols = static_cast<int32_t>(columnsOut.size());
  }
  // The constructor takes columns first, while elementAt takes the row first.
  auto* m = new Matrix(cols, 7, true);
  for (int32_t c = 0; c < cols; ++c)
    for (int32_t r = 0; r < 7; ++r) {
      // Infinite statistics become NA here too, in line with the text the table shows for them.
      const double v = columnsOut[static_cast<size_t>(c)][static_cast<size_t>(r)];
      *m->elementAt(r, c) = std::isfinite(v) ? v : NA;
    }
  (void)placeNewObject(m, vstring(saveName.c_str()), false, false, vstring(), nullptr, false);
}

}  // namespace tamrix::panelroot
