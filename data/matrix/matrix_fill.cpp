// The fill procedure of matrices, vectors and symmetric matrices: elements
// taken in turn from a comma-separated list of numeric expressions.

#include <cstdint>
#include <span>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "objects/keywords/option_words.h"
#include "objects/dependency_spec.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The items of the list up to the first empty one. An item runs to the next
// comma outside quotes and parentheses.
std::vector<vstring> listItems(const vstring& values) {
  std::vector<vstring> items;
  const std::string_view text = values.view();
  int32_t depth = 0;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    // One step past the end reads as a comma, so the last item is closed by the same code as the
    // others, even inside an open parenthesis.
    const char c = i < text.size() ? text[i] : ',';
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
    if (c != ',' || (depth > 0 && i < text.size())) continue;
    vstring item;
    item.assignView(text.substr(start, i - start));
    bool blank = true;
    for (const char ch : item.view()) blank = blank && (ch == ' ' || ch == '\t');
    // An empty item ends the list without an error here: "1,2,,5" gives two items, and a trailing
    // comma adds none.
    if (blank) break;
    items.push_back(item);
    start = i + 1;
  }
  return items;
}

// A whole number with an optional sign.
bool readWholeNumber(const vstring& text, int64_t& value) {
  const std::string_view v = text.view();
  size_t i = 0;
  bool negative = false;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
  if (i >= v.size()) return false;
  int64_t n = 0;
  for (; i < v.size(); ++i) {
    if (v[i] < '0' || v[i] > '9') return false;
    n = n * 10 + (v[i] - '0');
    // Capping just above the int32 range keeps n * 10 from overflowing however many digits follow,
    // while the rest of the text is still checked for other characters.
    if (n > INT32_MAX) n = int64_t{INT32_MAX} + 1;
  }
  value = negative ? -n : n;
  return true;
}

struct FillPlan {
  bool loop = false;
  bool byRow = false;
  int64_t start = 0;  // position counted from 0
};

// Reads the options; false with the option's error pending.
bool readFillOptions(std::span<const vstring> options, bool symmetric, int64_t count, FillPlan& plan) {
  const vstring* opts = options.data();
  const auto n = static_cast<int32_t>(options.size());
  plan.loop = hasLetterOption(optionLetter("fill", 'L'), opts, n);
  if (hasLetterOption(optionLetter("fill", 'B'), opts, n)) {
    const vstring& by = letterOptionValue(optionLetter("fill", 'B'), opts, n);
    // Clearing bit 0x20 turns a lower-case ASCII letter into its capital, so 'r' (0x72) reads as
    // 'R' (0x52). An option without a value means column order.
    const char first = by.isEmpty() ? 'C' : static_cast<char>(by[0] & ~0x20);
    if (symmetric || (first != 'R' && first != 'C')) {
      threadErrorSet(kFillOptionNotAvailable);
      return false;
    }
    plan.byRow = first == 'R';
  }
  if (hasLetterOption(optionLetter("fill", 'S'), opts, n)) {
    threadErrorSet(kFillOptionNotAvailable);
    return false;
  }
  if (hasLetterOption(optionLetter("fill", 'O'), opts, n)) {
    int64_t offset = 0;
    if (!readWholeNumber(letterOptionValue(optionLetter("fill", 'O'), opts, n), offset)) {
      threadErrorSet(kInvalidStartingObservation);
      return false;
    }
    // Offsets count from 1: with 6 elements, 1 to 6 pass and become starts 0 to 5. An empty object
    // refuses every offset.
    if (offset < 1 || offset > count) {
      threadErrorSet(kInvalidMatrixIndex);
      return false;
    }
    plan.start = offset - 1;
  }
  return true;
}

// Fills the positions in order from the list; `positionAt(p)` is the
// element that fill position p stands for, for p below `count`.
template <typename PositionAt>
void fillPositions(const std::vector<vstring>& items, const FillPlan& plan, int64_t count, double* elements,
                   PositionAt positionAt) {
  // The list must not be empty, or the wrap below would read an item that does not exist; both
  // callers refuse an empty list first.
  size_t item = 0;
  for (int64_t p = plan.start; p < count; ++p) {
    if (item == items.size()) {
      if (!plan.loop) return;
      item = 0;
    }
    // Evaluated before the store, so an item that fails leaves its element as it was, while the
    // earlier ones keep their new values.
    const double value = evaluateNumber(items[item++]);
    if (threadErrorPending()) return;
    elements[positionAt(p)] = value;
  }
  // Too few items are no error, and too many are one only without looping, after the elements are
  // filled: 4 elements from offset 3 with "1,2,3" store 1 and 2, then report the unused 3.
  if (!plan.loop && item < items.size()) threadErrorSet(kIncorrectFillCount);
}

bool checkFillable(const nobject& o) {
  if (threadErrorPending()) return false;
  if (o.isChangeable()) return true;
  threadErrorSetWithTexts(kCannotBeModified, o.nameTempString(), vstring());
  return false;
}

}  // namespace

void Matrix::fillFromList(const vstring& values, std::span<const vstring> options) {
  if (!checkFillable(*this)) return;
  const int64_t count = static_cast<int64_t>(elementSpan().size());
  FillPlan plan;
  if (!readFillOptions(options, false, count, plan)) return;
  const std::vector<vstring> items = listItems(values);
  if (items.empty()) {
    threadErrorSet(kIncorrectFillCount);
    return;
  }
  const int64_t r = rows();
  const int64_t c = columns();
  if (plan.byRow) {
    // Position p counts along the rows, but storage runs down the columns. In a 2 x 3 matrix p = 4
    // is row 1, column 1, stored at 1 + 1 * 2 = 3.
    fillPositions(items, plan, count, elements(), [r, c](int64_t p) { return (p / c) + (p % c) * r; });
  } else {
    fillPositions(items, plan, count, elements(), [](int64_t p) { return p; });
  }
  // Whatever was filled before an error stays; the object changed either way.
  const ThreadErrorScope keep;
  notifyDependents(kUpdateChanged, true);
}

void TriangularMatrix::fillFromList(const vstring& values, std::span<const vstring> options) {
  if (!checkFillable(*this)) return;
  const int64_t count = static_cast<int64_t>(elementSpan().size());
  FillPlan plan;
  if (!readFillOptions(options, true, count, plan)) return;
  const std::vector<vstring> items = listItems(values);
  if (items.empty()) {
    threadErrorSet(kIncorrectFillCount);
    return;
  }
  // Positions follow packed storage, the lower triangle column by column: at order 3 they stand
  // for (0,0), (1,0), (2,0), (1,1), (2,1), (2,2). An off-diagonal value is given once and serves
  // both halves.
  fillPositions(items, plan, count, elements(), [](int64_t p) { return p; });
  const ThreadErrorScope keep;
  touch();
}

}  // namespace tamrix
