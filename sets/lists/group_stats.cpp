// The statistical views that belong to groups: descriptive statistics of
// the members, the cross-correlogram of the first two, the pairwise Granger
// causality tests, and the group's entries to the correlogram and the
// Johansen test that other subsystems build.

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/views/view_entries.h"
#include "matrix/factorisations/small_factorisations.h"
#include "objects/keywords/group_command_codes.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "output/table/cell_format.h"
#include "output/table/cells.h"
#include "output/table/dense_table.h"
#include "output/table/table_text.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/text_prompt.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "sets/samples/sample_result_header.h"
#include "stats/descriptive/desc_stats.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

constexpr int32_t kAllStatistics = 0x1ffff;
// Passed by regressionRss to the factorisation. Raising it turns more nearly collinear regressions
// into NA, which grangerCausality then carries into the F-statistic and its probability.
constexpr double kPivotTolerance = 1e-11;

vstring dateTimeStamp() { return formatDateTimeStamp(static_cast<int64_t>(std::time(nullptr))); }

// A copy of the sample given, else of the page's current sample; null with
// the error pending when there is no page.
std::unique_ptr<sample> sampleCopy(const vsample* given) {
  // Without a given sample the page's current one is tried first. When that is null or not a
  // vsample, the page's whole range stands in.
  if (given == nullptr) {
    Page* page = currentPage();
    if (page == nullptr) {
      threadErrorSet(errorcode::kNoWorkfile);
      return nullptr;
    }
    given = dynamic_cast<const vsample*>(page->currentSample());
    if (given == nullptr) given = &page->range();
  }
  // The callers drop observations with missing values from what they get, so they must work on a
  // copy and leave the page's sample as it was.
  return std::make_unique<sample>(*given);
}

vstring sampleLine(sample& s) {
  vstring line("Sample: ");
  line.append(SampleResultHeader(s, false).outputDescription());
  return line;
}

// The list of the members at the positions, each at its own lag less `lag`.
std::unique_ptr<var_list> sublist(const var_list& group, std::initializer_list<int32_t> members, int32_t lags) {
  // Room is made for every member at every shift: two members with lags = 2 take 6 slots.
  auto list = std::make_unique<var_list>(kGroupElementKind, static_cast<int32_t>(members.size()) * (lags + 1));
  for (int32_t k = 0; k <= lags; ++k) {
    for (const int32_t i : members) {
      // Each shifted copy carries the member's unshifted text. A member at lag -1 goes in at -1,
      // -2 and -3 when lags is 2, which matches memberValue read at t, t - 1 and t - 2.
      const vstring text(group.memberText(i));
      (void)list->addMember(group.memberAt(i), group.memberLag(i) - k, false, -1, true, &text);
    }
  }
  return list;
}

// The member's value at the observation (read at its lag); NA outside its data.
double memberValue(const var_list& group, int32_t i, int32_t obs) {
  const double* data = group.memberData(i);
  // A lag is an offset added to the observation. At lag -2, observation 5 reads data[3], while
  // observation 1 gives -1 and so NA rather than a read before the data.
  const int32_t at = obs + group.memberLag(i);
  if (data == nullptr || at < 0 || at >= group.memberRows(i)) return NA;
  return data[at];
}

// Positions on the bar cells' scale of 0 to 253.
uint8_t scalePosition(double r) { return static_cast<uint8_t>(std::trunc((r + 1.0) * 122.0 + 5.0)); }

void drawBar(DenseTable& table, int32_t col, int32_t row, double value, uint8_t lower, uint8_t upper) {
  graphCell& chart = table.chartPrototype();
  // The prototype belongs to the table and serves one bar after another, so the settings of the
  // last bar are cleared first.
  chart.reset(0);
  chart.setPosition(graphCell::kMajor1, 127);
  chart.setPosition(graphCell::kMajor2, 253);
  chart.setPosition(graphCell::kMinor1, lower);
  chart.setPosition(graphCell::kMinor2, upper);
  const uint8_t at = scalePosition(value);
  chart.setPosition(graphCell::kBarFrom, value > 0 ? 127 : at);
  chart.setPosition(graphCell::kBarTo, value > 0 ? at : 127);
  table.storeCell(col, row, chart);
}

// Builds the heading text of a shifted member: lag 0 with "-" gives X(-i), and a member already at
// lag -1 gives X(-1-i).
std::string laggedText(const var_list& group, int32_t i, const char* sign) {
  std::string text(group.memberText(i).view());
  text += "(";
  // The member's own lag goes before the i of the shift.
  if (const int32_t lag = group.memberLag(i); lag != 0) text += std::to_string(lag);
  return text + sign + "i)";
}

double packedAt(std::span<const double> packed, int32_t r, int32_t c) {
  // One triangle of the symmetric matrix is stored, row after row, so the larger index must be the
  // row. Element (1, 3) is read as (3, 1), at 3 * 4 / 2 + 1 = 7.
  if (c > r) std::swap(r, c);
  return packed[static_cast<size_t>(r) * (r + 1) / 2 + c];
}

}  // namespace

// Least squares through the normal equations: the predictors' cross products are factored, the
// coefficients solved for, and the squared residuals summed over the data rows. The indices in
// dependent and predictors are columns of those rows, so one set of cross products serves several
// regressions. NA means the predictors could not be factored.
double regressionRss(std::span<const double> crossProducts, std::span<const double> rows, int32_t width,
                     int32_t dependent, std::span<const int32_t> predictors) {
  const auto k = static_cast<int32_t>(predictors.size());
  // The predictor block packed by columns, factored under a pivot tolerance
  // relative to each pivot's own diagonal.
  std::vector<double> block(static_cast<size_t>(k) * (k + 1) / 2);
  std::vector<double> l(static_cast<size_t>(k) * k);
  std::vector<double> b(k, 0.0);
  size_t next = 0;
  for (int32_t c = 0; c < k; ++c) {
    for (int32_t r = c; r < k; ++r) block[next++] = packedAt(crossProducts, predictors[r], predictors[c]);
  }
  for (int32_t r = 0; r < k; ++r) b[r] = packedAt(crossProducts, predictors[r], dependent);
  // Collinear predictors end here, for instance a member that is constant over the sample beside
  // the constant column.
  if (!choleskyOfPacked(block.data(), k, kPivotTolerance, l.data())) return NA;
  // Forward substitution leaves its result in b. The loop below then solves with the transposed
  // factor from the last coefficient up, since each one needs those after it.
  solveLower(l.data(), k, b.data(), 1, 1);
  for (int32_t r = k - 1; r >= 0; --r) {
    for (int32_t p = r + 1; p < k; ++p) b[r] -= l[static_cast<size_t>(p) * k + r] * b[p];
    b[r] /= l[static_cast<size_t>(r) * k + r];
  }
  double rss = 0.0;
  // The residuals are taken from the data rather than from the cross products, which avoids the
  // rounding loss of subtracting nearly equal sums.
  for (size_t at = 0; at + width <= rows.size(); at += width) {
    double e = rows[at + dependent];
    for (int32_t j = 0; j < k; ++j) e -= b[j] * rows[at + predictors[j]];
    rss += e * e;
  }
  return rss;
}

// Puts one column of statistics per member beside a label column. With common set, an observation
// missing in one member is dropped for all of them; otherwise the sample goes to each member's own
// computation unadjusted. An empty list gives null without setting an error.
Table* var_list::descriptiveStats(const vsample* given, bool common) {
  if (threadErrorPending() || count_ == 0) return nullptr;
  std::unique_ptr<sample> smpl = sampleCopy(given);
  if (smpl == nullptr) return nullptr;
  if (common) smpl->adjustForListNAs(*this, 0);
  if (threadErrorPending()) return nullptr;
  if (smpl->includedCount() == 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return nullptr;
  }
  auto table = std::make_unique<DenseTable>();
  table->constructSized(count_ + 1, 23, 120, true);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 140);
  table->setText(0, 0, dateTimeStamp(), cellformat::kLeft);
  int32_t row = 1;
  appendWrappedText(*table, row, sampleLine(*smpl));
  ++row;
  for (int32_t r = 0; r < row; ++r) table->setRowFlags(r, 320);
  // The heading of the members' names is a rule row of the printed table,
  // and in the window the first row shown: the column header draws it, so
  // that it is not hidden there as the date and sample rows are.
  table->setRowFlags(row, rowflag::kPrinting | rowflag::kRule);
  // From here on row is the first statistics row, and both the labels and the values are placed by
  // offsets from it.
  const int32_t heading = row++;
  table->settings().headerRow = static_cast<int16_t>(heading);
  static constexpr const char* kLabels[] = {" Mean",     " Median",   " Maximum", " Minimum",      " Std. Dev.",
                                            " Skewness", " Kurtosis", "",         " Jarque-Bera",  " Probability",
                                            "",          " Sum",      " Sum Sq. Dev.", "",        " Observations"};
  // The blank labels at offsets 7, 10 and 13 are gaps, so the value offsets below (0 to 6, 8, 9,
  // 11, 12 and 14) must change together with this list.
  for (int32_t i = 0; i < 15; ++i) table->setTextChars(0, row + i, kLabels[i]);
  auto* group = dynamic_cast<series_list*>(this);
  for (int32_t i = 0; i < count_; ++i) {
    const int32_t col = i + 1;
    table->setText(col, heading, memberText(i), cellformat::kRight);
    DescStats s;
    // A group computes the statistics of its members itself; in any other list the member must be
    // a matrix. A member that is neither keeps the values a fresh DescStats starts with.
    if (group != nullptr) {
      group->memberStats(kAllStatistics, s, smpl.get(), memberLag(i), i, common);
    } else if (auto* m = dynamic_cast<BaseMatrix*>(memberAt(i))) {
      m->computeStats(kAllStatistics, s, smpl.get(), memberLag(i), 0, common);
    }
    if (threadErrorPending()) return nullptr;
    const double values[] = {s.mean, s.median, s.maximum, s.minimum, s.stdDevN1, s.skewness, s.kurtosis};
    for (int32_t k = 0; k < 7; ++k) table->setNumberWidthSpec(col, row + k, values[k], -9);
    table->setNumberWidthSpec(col, row + 8, s.jarqueBera, -9);
    // The Jarque-Bera statistic is referred to a chi-square with 2 degrees of freedom: 5.99 gives
    // about 0.05. A missing statistic gives a missing probability.
    table->setNumberWidthSpec(col, row + 9, isNA(s.jarqueBera) ? NA : chiSquareUpperTail(s.jarqueBera, 2), 9.6);
    table->setNumberWidthSpec(col, row + 11, s.sum, -9);
    table->setNumberWidthSpec(col, row + 12, s.sumSqDev, -9);
    table->setNumberWidthSpec(col, row + 14, s.count, 9);
  }
  table->hideRowsFrom(row + 15);
  return table.release();
}

// Correlates the first two members at shifts 0 to lags in both directions. Further members are
// ignored.
Table* var_list::crossCorrelogram(const vsample* given, std::span<const vstring> /*options*/) {
  if (threadErrorPending()) return nullptr;
  if (count_ < 2) {
    threadErrorSetWithTexts(errorcode::kRequiresTwoSeries, vstring("Cross Correlogram"), vstring());
    return nullptr;
  }
  std::unique_ptr<var_list> pair = sublist(*this, {0, 1}, 0);
  if (!pair->checkAllNumeric(true, false)) return nullptr;
  std::unique_ptr<sample> smpl = sampleCopy(given);
  if (smpl == nullptr) return nullptr;
  // Three samples are kept: observations where X is present, where Y is present, and where both
  // are. Means and variances come from the last, while the shifted products test X and Y
  // separately, each at its own observation.
  auto xs = std::make_unique<sample>(*smpl);
  auto ys = std::make_unique<sample>(*smpl);
  auto both = std::make_unique<sample>(*smpl);
  xs->adjustForListNAs(*sublist(*this, {0}, 0), 0);
  ys->adjustForListNAs(*sublist(*this, {1}, 0), 0);
  both->adjustForListNAs(*pair, 0);
  if (threadErrorPending()) return nullptr;
  const int32_t n = both->includedCount();
  int32_t lags = displayCodeAt(1);
  // The default grows with the sample by integer division: 20 observations give 12 lags, 55 give
  // 24, and from 80 on it stays at 36.
  if (lags == 0) lags = std::min(4 * ((n - 20) / 10) + 12, 36);
  // With 6 observations the default of 8 is cut to 4. Fewer than 4 observations leave at most one
  // lag and are refused below, so the band computed later cannot exceed 1.
  if (n - 2 < std::max(lags, 1)) lags = n - 2;
  if (n == 0 || lags <= 1) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return nullptr;
  }
  const int32_t first = smpl->first();
  const int32_t last = smpl->last();
  double mx = 0;
  double my = 0;
  for (int32_t t = first; t <= last; ++t) {
    if (!both->isIncluded(t)) continue;
    mx += memberValue(*this, 0, t);
    my += memberValue(*this, 1, t);
  }
  mx /= n;
  my /= n;
  const int32_t span = last - first + 1;
  // The deviations are indexed from the sample's first observation and start as NA, so a missing
  // value stays marked.
  std::vector<double> dx(span, NA);
  std::vector<double> dy(span, NA);
  double sxx = 0;
  double syy = 0;
  for (int32_t t = first; t <= last; ++t) {
    const double x = memberValue(*this, 0, t);
    const double y = memberValue(*this, 1, t);
    // Deviations are filled in even where the other series is missing, because a shifted product
    // may pair this observation with a different one of the other series.
    if (!isNA(x)) dx[t - first] = x - mx;
    if (!isNA(y)) dy[t - first] = y - my;
    if (!both->isIncluded(t)) continue;
    sxx += dx[t - first] * dx[t - first];
    syy += dy[t - first] * dy[t - first];
  }
  // This denominator is the same for every shift. Longer shifts sum fewer products over it and are
  // not scaled up for that.
  const double scale = std::sqrt(sxx * syy);
  // The sum of dx(t) dy(t + shift) over t in X's sample with t + shift in
  // Y's, inside the page (and the cross-section).
  auto correlation = [&](int32_t shift) {
    double sum = 0;
    for (int32_t t = first; t <= last; ++t) {
      const int32_t u = t + shift;
      // The range of u must be tested before Y's sample and dy are read at it, since a shift can
      // point outside both.
      if (!xs->isIncluded(t) || u < first || u > last || !smpl->obsInRange(t, shift) || !ys->isIncluded(u)) continue;
      sum += dx[t - first] * dy[u - first];
    }
    return sum / scale;
  };

  auto table = std::make_unique<DenseTable>();
  // Headings and values use lags + 7 rows; the spare ones are hidden at the end.
  table->constructSized(5, lags + 10, 120, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 220);
  table->setColumnWidth(1, 220);
  table->setColumnWidth(2, 30);
  const std::string xText(memberText(0).view());
  const std::string yText(memberText(1).view());
  table->setTitle(vstring(("Cross Correlogram of " + xText + " and " + yText).c_str()));
  int32_t row = 0;
  table->setText(0, row++, dateTimeStamp(), cellformat::kLeft);
  table->setText(0, row++, sampleLine(*smpl), cellformat::kLeft);
  table->setText(0, row++, vstring(("Included observations: " + std::to_string(n)).c_str()), cellformat::kLeft);
  table->setText(0, row++, vstring("Correlations are asymptotically consistent approximations"), cellformat::kLeft);
  table->showRow(row++);
  table->setText(0, row, vstring((xText + "," + laggedText(*this, 1, "-")).c_str()), cellformat::kCentre);
  table->setText(1, row, vstring((xText + "," + laggedText(*this, 1, "+")).c_str()), cellformat::kCentre);
  table->setText(2, row, vstring("i "), cellformat::kRight);
  table->setText(3, row, vstring(" lag"), cellformat::kRight);
  table->setText(4, row, vstring(" lead"), cellformat::kRight);
  ++row;
  // Two approximate standard errors of a zero correlation: 100 observations give 0.2, so the
  // band's marks fall at 102 and 151 on the bar scale.
  const double band = 2.0 / std::sqrt(static_cast<double>(n));
  const auto lower = static_cast<uint8_t>(std::trunc((1.0 - band) * 122.0 + 5.0));
  const auto upper = static_cast<uint8_t>(std::lround((1.0 + band) * 122.0 + 5.0));
  for (int32_t k = 0; k <= lags; ++k, ++row) {
    // A negative shift pairs X(t) with an earlier Y, as the first heading's Y(-i) says; the
    // positive one is the lead. At k = 0 the two are equal.
    const double lag = correlation(-k);
    const double lead = correlation(k);
    table->setNumberWidthSpec(2, row, k, 3);
    table->setNumberWidthSpec(3, row, lag, 7.4);
    table->setNumberWidthSpec(4, row, lead, 7.4);
    drawBar(*table, 0, row, lag, lower, upper);
    drawBar(*table, 1, row, lead, lower, upper);
  }
  table->hideRowsFrom(row);
  return table.release();
}

// Tests each pair of members in both directions, comparing a regression on both members' lags with
// one on the dependent member's own lags. Each pair drops its own missing observations, so Obs can
// differ between pairs.
Table* var_list::grangerCausality(const vsample* given, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  if (count_ < 2) {
    threadErrorSetWithTexts(errorcode::kRequiresTwoSeries, vstring("Granger Causality"), vstring());
    return nullptr;
  }
  if (!checkAllNumeric(true, false)) return nullptr;
  int32_t lags = displayCodeAt(3);
  if (lags == 0) lags = 2;
  // The user is asked when prompting is allowed and no options were given. Cancelling returns null
  // with the stored lag count unchanged.
  if (promptAllowed(options.empty() ? nullptr : options.data()) && options.empty() && ui::canAskUser()) {
    ui::TextPromptRequest request;
    request.templateName = "Lags";
    request.initialText = std::to_string(lags);
    const std::optional<std::string> answer = ui::promptForText(request);
    if (!answer) return nullptr;
    lags = std::atoi(answer->c_str());
  }
  // Text that is not a number reads as 0 and so falls back to 2. The cap at 255 lets the count fit
  // the one byte it is stored in.
  if (lags < 1) lags = 2;
  lags = std::min(lags, 255);
  // cointegrationTest reads the same display code and takes one less: 4 lags kept here make its
  // default interval "1 3".
  setDisplayCode(3, static_cast<uint8_t>(lags));
  std::unique_ptr<sample> smpl = sampleCopy(given);
  if (smpl == nullptr) return nullptr;

  const int32_t m = count_;
  size_t longest = 0;
  size_t second = 0;
  for (int32_t i = 0; i < m; ++i) {
    const size_t len = memberText(i).view().size();
    if (len > longest) {
      second = longest;
      longest = len;
    } else if (len > second) {
      second = len;
    }
  }
  auto table = std::make_unique<DenseTable>();
  // Each of the m(m - 1)/2 pairs takes two result rows and a separator: 3 members need 9 rows
  // beyond the headings.
  table->constructSized(4, m * (m - 1) * 3 / 2 + 10, 90, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, static_cast<int32_t>(std::min<size_t>(250 + 12 * (longest + second), 380)));
  table->setColumnWidth(1, 70);
  table->setColumnWidth(3, 80);
  table->setTitle(vstring("Pairwise Granger Causality Tests"));
  int32_t row = 0;
  table->setText(0, row++, vstring("Pairwise Granger Causality Tests"), cellformat::kLeft);
  table->setText(0, row++, dateTimeStamp(), cellformat::kLeft);
  table->setText(0, row++, sampleLine(*smpl), cellformat::kLeft);
  table->setText(0, row++, vstring(("Lags: " + std::to_string(lags)).c_str()), cellformat::kLeft);
  table->showRow(row++);
  table->setText(0, row, vstring(" Null Hypothesis:"), cellformat::kLeft);
  table->setText(1, row, vstring("Obs"), cellformat::kRight);
  table->setText(2, row, vstring("F-Statistic"), cellformat::kRight);
  table->setText(3, row, vstring("Prob. "), cellformat::kRight);
  ++row;
  table->showRow(row++);

  // Columns of a pair's rows: Xi, Xj, Xi's lags, Xj's lags, the constant.
  const int32_t width = 2 * lags + 3;
  std::vector<int32_t> ownI;
  std::vector<int32_t> ownJ;
  std::vector<int32_t> both;
  for (int32_t k = 0; k < lags; ++k) ownI.push_back(2 + k);
  for (int32_t k = 0; k < lags; ++k) ownJ.push_back(2 + lags + k);
  // Copied before ownI gets the constant, so that it enters once. With 2 lags, both is 2, 3, 4, 5,
  // 6, ownI is 2, 3, 6 and ownJ is 4, 5, 6.
  both = ownI;
  both.insert(both.end(), ownJ.begin(), ownJ.end());
  both.push_back(width - 1);
  ownI.push_back(width - 1);
  ownJ.push_back(width - 1);
  std::vector<int32_t> bothJ = ownJ;
  // ownI brings the constant along, so ownJ's copy is dropped first. Two constants would make the
  // predictors collinear and every test in this direction NA.
  bothJ.pop_back();
  bothJ.insert(bothJ.end(), ownI.begin(), ownI.end());

  for (int32_t i = 0; i < m; ++i) {
    for (int32_t j = i + 1; j < m; ++j) {
      const std::string xi(memberText(i).view());
      const std::string xj(memberText(j).view());
      if (displayUpdatesWanted()) ui::setStatusText("Testing " + xi + " against " + xj);
      auto pairSample = std::make_unique<sample>(*smpl);
      // The list holds both members at shifts 0 to lags, so an observation stays when the current
      // values and all the lags the regressions use are present.
      pairSample->adjustForListNAs(*sublist(*this, {i, j}, lags), 0);
      if (threadErrorPending()) return nullptr;
      std::vector<double> rows;
      int32_t n = 0;
      for (int32_t t = pairSample->first(); t <= pairSample->last(); ++t) {
        if (!pairSample->isIncluded(t)) continue;
        // The order of these pushes must match the column numbers set up above.
        rows.push_back(memberValue(*this, i, t));
        rows.push_back(memberValue(*this, j, t));
        for (int32_t k = 1; k <= lags; ++k) rows.push_back(memberValue(*this, i, t - k));
        for (int32_t k = 1; k <= lags; ++k) rows.push_back(memberValue(*this, j, t - k));
        rows.push_back(1.0);
        ++n;
      }
      std::vector<double> packed(static_cast<size_t>(width) * (width + 1) / 2, 0.0);
      for (size_t at = 0; at < rows.size(); at += width) {
        size_t p = 0;
        for (int32_t r = 0; r < width; ++r) {
          // Sums the lower triangle row by row, the layout packedAt expects. Both tests of the
          // pair share it.
          for (int32_t c = 0; c <= r; ++c) packed[p++] += rows[at + r] * rows[at + c];
        }
      }
      // Checked once per pair, since many members or lags make this long. A break gives up the
      // whole table.
      if (pumpMessagesAndCheckBreak() != 0 || threadErrorPending()) return nullptr;
      // The unrestricted regression has 2 * lags + 1 coefficients: 100 observations with 2 lags
      // leave 95 degrees of freedom. At zero or below, the test stays NA.
      const int32_t df = n - 2 * lags - 1;
      auto fTest = [&](int32_t dependent, const std::vector<int32_t>& unrestricted,
                       const std::vector<int32_t>& restricted, double& f, double& p) {
        f = NA;
        p = NA;
        if (n < 1 || df <= 0) return;
        const double rssU = regressionRss(packed, rows, width, dependent, unrestricted);
        const double rssR = regressionRss(packed, rows, width, dependent, restricted);
        if (isNA(rssU) || isNA(rssR)) return;
        // The restriction drops as many coefficients as there are lags. Sums of squares of 120
        // restricted and 100 unrestricted, with 2 lags and 95 degrees of freedom, give (20 / 2) /
        // (100 / 95) = 9.5.
        f = ((rssR - rssU) / lags) / (rssU / df);
        p = fDistUpperTail(f, lags, df);
      };
      double f = NA;
      double p = NA;
      // Column 0, Xi, is explained with and without Xj's lags, so a large F speaks against the
      // line "Xj does not Granger Cause Xi".
      fTest(0, both, ownI, f, p);
      table->setText(0, row, vstring((" " + xj + " does not Granger Cause " + xi).c_str()), cellformat::kLeft);
      table->setNumberWidthSpec(1, row, n, 8);
      table->setNumberWidthSpec(2, row, f, -8);
      table->setNumberWidthSpec(3, row, p, -7);
      ++row;
      // The same test with the roles exchanged. The observation count is the pair's and is printed
      // on its first row alone.
      fTest(1, bothJ, ownJ, f, p);
      table->setText(0, row, vstring((" " + xi + " does not Granger Cause " + xj).c_str()), cellformat::kLeft);
      table->setNumberWidthSpec(2, row, f, -8);
      table->setNumberWidthSpec(3, row, p, -7);
      ++row;
      table->showRow(row++);
    }
  }
  table->hideRowsFrom(row);
  if (displayUpdatesWanted()) ui::clearStatusText();
  return table.release();
}

// Packs the request into a view entry call. Asking the user is requested when no options were
// given, prompting is allowed and a user can be asked.
viewObject* var_list::correlogramView(const vsample* given, std::span<const vstring> options) {
  if (threadErrorPending() || count_ == 0) return nullptr;
  // The call holds a pointer to its arguments, so this empty text is static and outlives the
  // function.
  static const vstring none;
  ViewEntryCall call;
  call.object = this;
  call.code = groupcommand::kCorrelogram;
  call.options = options;
  call.arguments = &none;
  call.mode = (given != nullptr ? 1 : 0) |
              (promptAllowed(options.empty() ? nullptr : options.data()) && options.empty() && ui::canAskUser()
                   ? correlogrammode::kAsk
                   : 0);
  return runViewEntry(ViewEntry::kCorrelogram, call);
}

// Completes the lag interval and the test case from the group's display codes, hands the test to
// the view entry, and stores what was used after it succeeds.
viewObject* var_list::cointegrationTest(const vstring& arguments, std::span<const vstring> options,
                                        const vstring& sampleText) {
  if (threadErrorPending()) return nullptr;
  if (count_ == 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return nullptr;
  }
  if (!checkAllNumeric(true, false)) return nullptr;
  std::string lagText(arguments.view());
  // Defaults are needed when the text is blank or its first non-blank character is '@', meaning
  // that no lags come before it. "1 2 @x" keeps its own lags.
  if (lagText.find_first_not_of(' ') == std::string::npos || lagText.find_first_not_of(' ') == lagText.find('@')) {
    // The code is stored one higher than the lag so that 0 can mean unset: 5 gives "1 4" and 1
    // gives "0 0".
    int32_t d = displayCodeAt(3) != 0 ? displayCodeAt(3) - 1 : -1;
    if (d < 0) {
      std::unique_ptr<sample> smpl = sampleCopy(nullptr);
      if (smpl == nullptr) return nullptr;
      const int32_t n = smpl->includedCount();
      // The default last lag is 1 up to 60 observations, 2 up to 100 and 4 beyond.
      d = 1 + (n > 60 ? 1 : 0) + 2 * (n > 100 ? 1 : 0);
    }
    lagText = (d == 0 ? std::string("0 0") : "1 " + std::to_string(d)) + " " + lagText;
  }
  // The stored case as the test's letter option when none is given.
  std::vector<vstring> withCase(options.begin(), options.end());
  int32_t testCase = 0;
  // A single letter A to E in either case sets the case, C being 3. When several are given, the
  // last one is kept.
  for (const vstring& o : options) {
    const std::string text(o.view());
    if (text.size() == 1 && textchars::asciiUpper(text[0]) >= 'A' &&
        textchars::asciiUpper(text[0]) <= 'E')
      testCase = textchars::asciiUpper(text[0]) - 'A' + 1;
  }
  // The case is the remainder by 7 of the display code: 10 leaves 3 and adds the option "C".
  // Remainders 0 and 6 add nothing.
  if (testCase == 0 && displayCodeAt(2) % 7 >= 1 && displayCodeAt(2) % 7 <= 5) {
    const char letter[2] = {static_cast<char>('A' + displayCodeAt(2) % 7 - 1), 0};
    withCase.emplace_back(letter);
  }
  (void)sampleText;
  // The call refers to this text and to withCase by address, so both must live until the entry has
  // run.
  const vstring lags(lagText.c_str());
  ViewEntryCall call;
  call.object = this;
  call.code = groupcommand::kCointegration;
  call.options = withCase;
  call.arguments = &lags;
  viewObject* view = runViewEntry(ViewEntry::kGroupPanelCointegration, call);
  // A failed test leaves the stored case and lags as they were.
  if (view == nullptr || threadErrorPending()) return view;
  // The case and the lag interval the test ran with are kept for next time.
  if (testCase != 0)
    setDisplayCode(2, static_cast<uint8_t>(displayCodeAt(2) / 7 * 7 + testCase));
  const size_t end = lagText.find('@');
  const std::string numbers = lagText.substr(0, end);
  const size_t lastStart = numbers.find_last_not_of(' ');
  if (lastStart != std::string::npos) {
    // Takes the last number before any '@', ignoring trailing blanks: "1 4 " gives 4. Of several
    // intervals, just the end of the last one is remembered.
    const size_t from = numbers.find_last_of(' ', lastStart);
    const int32_t lastLag = std::atoi(numbers.substr(from == std::string::npos ? 0 : from + 1).c_str());
    // A last lag of 4 is stored as 5 and comes back as "1 4". From 24 on, 0 is stored, and the
    // next run without lags chooses by sample size.
    setDisplayCode(3, static_cast<uint8_t>(lastLag + 1 <= 24 ? lastLag + 1 : 0));
  }
  return view;
}

}  // namespace tamrix
