/*
 * Builds the entries of the transform and zoom choosers and translates between an entry's index
 * and its code. One table supplies the transform texts in order, but the index functions compute
 * that order arithmetically instead of reading the table, so a change to the rows has to be
 * matched in both index-to-code functions.
 */
#include "gui/layout/bar_choosers.h"

#include <cmath>
#include <cstdlib>

namespace tamrix::gui {

namespace {

struct TransformRow {
  int32_t code;
  const char* barText;
  const char* dialogText;
};

// In the chooser's order; the year-based codes are 2, 4 and 5.
constexpr TransformRow kTransformRows[] = {
    {127, "Series Spec", nullptr},      {8, "Default", "Default"},           {0, "Raw Data", "Raw Data"},
    {1, "Differenced", "Differenced"},  {2, "Year Dif", "Year Differenced"}, {3, "% Change", "% Change"},
    {4, "% Chg A.R.", "% Change A.R."}, {5, "Year % Chg", "Year % Change"},  {6, "Log", "Log"},
    {7, "Log Dif", "Log Differenced"},
};

bool isYearBased(int32_t code) { return code == 2 || code == 4 || code == 5; }

std::vector<TransformEntry> entries(bool withSeriesSpec, bool yearHidden, bool transformable, bool dialog) {
  std::vector<TransformEntry> out;
  for (const TransformRow& row : kTransformRows) {
    if (row.code == kSeriesSpecCode && !withSeriesSpec) continue;
    // This row's dialog text is null, and a std::string must not be built from a null pointer.
    if (row.code == kSeriesSpecCode && dialog) continue;
    if (yearHidden && isYearBased(row.code)) continue;
    out.push_back({dialog ? row.dialogText : row.barText, row.code});
    // Stopping here leaves a prefix of the full list, so the index functions need not look at
    // transformable.
    if (!transformable && row.code == 0) break;
  }
  return out;
}

constexpr const char* kZoomEntries[] = {"200%", "150%", "125%", "100%", "75%", "50%", "25%"};

}  // namespace

bool yearTransformsOffered(int32_t frequencyCode, bool barredByStructure) {
  return frequencyCode >= 10 && frequencyCode <= 13 && !barredByStructure;
}

std::vector<TransformEntry> barTransformEntries(const TransformChoice& choice) {
  return entries(!choice.skipFirst, choice.yearTransformsHidden, choice.transformable, false);
}

std::vector<TransformEntry> dialogTransformEntries(bool yearTransformsHidden, bool transformable) {
  return entries(false, yearTransformsHidden, transformable, true);
}

int32_t transformCodeOfIndex(int32_t index, const TransformChoice& choice) {
  const int32_t k = index + (choice.skipFirst ? 1 : 0);
  const int32_t y = choice.yearTransformsHidden ? 1 : 0;
  switch (k) {
    case 0: return kSeriesSpecCode;
    case 1: return 8;
    case 2: return 0;
    case 3: return 1;
    // Covers the rows from k = 4 on. With the year rows shown, k 4, 5 and 6 give 2, 3 and 4; with
    // them hidden, k 4 gives 3 and k 5 gives 5 + 3 - 2 = 6, which jumps codes 4 and 5.
    default: return k + y == 5 ? 3 : k + 3 * y - 2;
  }
}

int32_t transformIndexOfCode(int32_t code, const TransformChoice& choice) {
  if (code == kSeriesSpecCode) return 0;
  for (int32_t index = 0; index < 10; ++index)
    if (transformCodeOfIndex(index, choice) == code) return index;
  // A code the choice hides, such as 2 without the year rows, falls back to the first entry.
  return 0;
}

int32_t dialogTransformCodeOfIndex(int32_t index, bool yearTransformsHidden) {
  const int32_t y = yearTransformsHidden ? 1 : 0;
  switch (index) {
    case 0: return 8;
    case 1: return 0;
    case 2: return 1;
    // The bar's formula moved by one, as this list has no series entry: without year rows, index 4
    // gives 4 + 3 - 1 = 6.
    default: return index + y == 4 ? 3 : index + 3 * y - 1;
  }
}

std::vector<std::string> zoomEntries() { return {std::begin(kZoomEntries), std::end(kZoomEntries)}; }

std::string extraZoomEntry(double factor) {
  for (const char* entry : kZoomEntries)
    if (std::atoi(entry) / 100.0 == factor) return std::string();
  // The cast drops any fraction of a percent: 0.333 gives "33%".
  return std::to_string(static_cast<int32_t>(factor * 100.0)) + "%";
}

double zoomFactorOfEntry(const std::string& entry) { return std::atoi(entry.c_str()) / 100.0; }

}  // namespace tamrix::gui
