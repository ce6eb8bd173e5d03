#include "sets/lists/group_sheet.h"

#include <algorithm>
#include <vector>

#include "objects/page.h"
#include "objects/sample_range.h"
#include "output/table/cell_format.h"
#include "runtime/display_format.h"
#include "runtime/missing_value.h"
#include "runtime/ordering/multi_key_sort.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

constexpr int32_t kLabelColumnWidth = 100;
constexpr uint32_t kHeadingWord = cellformat::kCentre | cellformat::kReadOnly;
constexpr uint32_t kLabelWord = cellformat::kLeft | cellformat::kReadOnly;
constexpr uint8_t kTransposedBit = 0x08;

// The format the member shows with: its override in the group, else its own.
DisplayFormat formatOf(const series_list& group, int32_t i) {
  if (const DisplayFormat* own = group.record(i).format) return *own;
  if (const auto* m = dynamic_cast<const nvMatrix*>(group.memberAt(i))) return m->displayFormat();
  return DisplayFormat{};
}

uint32_t justificationWord(const DisplayFormat& f) {
  const uint8_t j = f.settings[1];
  return j == 0 ? cellformat::kLeft : (j == 4 ? cellformat::kCentre : cellformat::kRight);
}

// The member's value at the observation, read at its lag; NA outside its data.
double valueAt(const series_list& group, int32_t i, int32_t obs) {
  const double* data = group.memberData(i);
  const int32_t at = obs + group.memberLag(i);
  if (data == nullptr || at < 0 || at >= group.memberRows(i)) return NA;
  return data[at];
}

// The observations in the order of the group's sort keys (each member's
// values at its lag, NA first ascending), ties by observation, descending
// when the sort option says so; the page's order without keys.
std::vector<int32_t> sortedObservations(const series_list& group, int32_t n) {
  int32_t keys[3] = {0, 0, 0};
  uint8_t option = 0;
  group.sortKeys(keys, option);
  std::vector<int32_t> order(static_cast<size_t>(n));
  for (int32_t t = 0; t < n; ++t) order[t] = t;
  if (keys[0] == 0 && option == 0) return order;
  MultiKeySort sort = MultiKeySort::fromCount(n, false);
  std::vector<double> values(static_cast<size_t>(n));
  for (const int32_t key : keys) {
    if (key == 0) break;
    const int32_t member = (key < 0 ? -key : key) - 1;
    for (int32_t t = 0; t < n; ++t) values[t] = valueAt(group, member, t);
    sort.addKeyArray(values.data(), key < 0, kTiesAsSorted);
  }
  sort.addIntKey(order.data(), option != 0, kTiesAsSorted);
  if (threadErrorPending() || sort.entryCount() != n) return order;
  std::vector<int32_t> sorted(static_cast<size_t>(n));
  for (int32_t p = 0; p < n; ++p) sorted[p] = sort.entryAt(p);
  return sorted;
}

}  // namespace

GroupSpreadSheet::GroupSpreadSheet(series_list& group, bool keepSource)
    : group_(keepSource ? &group : nullptr) {
  transposed_ = (group.displayCodeAt(0) & kTransposedBit) != 0;
  const Page* page = currentPage();
  const int32_t n = page != nullptr ? std::max(page->range().obsCount(), 0) : 0;
  const int32_t m = group.count();
  const int32_t width = group.displayFormat().columnWidth;
  if (transposed_) {
    constructSized(n + 1, m + 1, width, false);
  } else {
    constructSized(m + 1, n + 1, width, false);
  }
  if (threadErrorPending()) return;
  setTitle(group.nameTempString());
  setColumnWidth(0, kLabelColumnWidth);
  const std::vector<int32_t> order = sortedObservations(group, n);
  for (int32_t p = 0; p < n; ++p) {
    const vstring& label = page->range().obsLabel(order[p]);
    const int32_t t = p;
    if (transposed_) {
      setText(t + 1, 0, label, kHeadingWord);
    } else {
      setText(0, t + 1, label, kLabelWord);
    }
  }
  for (int32_t i = 0; i < m && !threadErrorPending(); ++i) {
    const DisplayFormat f = formatOf(group, i);
    const nobject* member = group.memberAt(i);
    const int16_t word = f.wordFor(member != nullptr ? member->valueKind() : 0);
    const uint32_t justify = justificationWord(f);
    const int32_t c = transposed_ ? 0 : i + 1;
    const int32_t r = transposed_ ? i + 1 : 0;
    setText(c, r, group.memberText(i), transposed_ ? kLabelWord : kHeadingWord);
    if (!transposed_) setColumnWidth(i + 1, f.columnWidth);
    for (int32_t t = 0; t < n; ++t) {
      const int32_t vc = transposed_ ? t + 1 : i + 1;
      const int32_t vr = transposed_ ? i + 1 : t + 1;
      setNumberFormatted(vc, vr, valueAt(group, i, order[t]), static_cast<uint16_t>(word));
      setFormatWord(vc, vr, justify);
    }
  }
}

nobject* GroupSpreadSheet::sourceObject() const { return group_; }

}  // namespace tamrix
