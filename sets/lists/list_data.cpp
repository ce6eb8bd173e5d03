// Operations that read the data of a list's members over a sample: the
// covariance matrix of a group, the members' values stacked into one
// vector, the smallest usable observation count, and the selection and
// ordering of members for list controls.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "objects/dependency_spec.h"
#include "objects/page.h"
#include "objects/status_message.h"
#include "platform/text/ascii_case.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "tabulation/multi_key_sort.h"
#include "runtime/text/vstring.h"
#include "runtime/text/wildcard_pattern.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {

// Uses two passes over one common sample, so each pair of members is measured on the same
// observations. The caller owns the result; null means an error or a null sample, while too few
// observations give a matrix of missing values.
nvMatrix* series_list::covarianceMatrix(sample* smpl, bool divideByN) {
  if (threadErrorPending() || smpl == nullptr) return nullptr;
  auto result = std::make_unique<TriangularMatrix>(count_);
  if (threadErrorPending()) return nullptr;
  // Filled before the count is known, so the early return below hands back missing values and not
  // unset ones.
  result->fillNA();
  // The adjustment works on a copy, which leaves the caller's sample as it was.
  sample narrowed(*smpl);
  narrowed.adjustForLags(*this, nullptr, 0);
  if (threadErrorPending()) return nullptr;
  const int32_t n = narrowed.includedCount();
  const int32_t divisor = divideByN ? n : n - 1;
  // One observation stops here when dividing by n - 1 (divisor 0) but goes on when dividing by n,
  // giving zero covariances. Past this line n is at least 1, so the divisions by n are defined.
  if (divisor < 1) return result.release();
  double* const* columns = columnPointers(0);
  if (columns == nullptr) return nullptr;
  const uint8_t* flags = narrowed.flagBytes();
  const int32_t first = narrowed.firstObservation();
  const int32_t last = narrowed.lastObservation();
  // First pass: means and the sums of deviations (which take up rounding).
  std::vector<double> mean(static_cast<size_t>(count_), 0.0);
  std::vector<double> deviation(static_cast<size_t>(count_), 0.0);
  for (int32_t i = 0; i < count_; ++i) {
    double sum = 0.0;
    for (int32_t t = first; t <= last; ++t) {
      if (flags[t] != 0) sum += columns[i][t];
    }
    mean[static_cast<size_t>(i)] = sum / n;
    // In exact arithmetic this sum is zero; what remains is the rounding error of the mean, which
    // the second pass takes out.
    double d = 0.0;
    for (int32_t t = first; t <= last; ++t) {
      if (flags[t] != 0) d += columns[i][t] - mean[static_cast<size_t>(i)];
    }
    deviation[static_cast<size_t>(i)] = d;
  }
  // Second pass: the cross-products.
  for (int32_t i = 0; i < count_; ++i) {
    // Starting at i computes each pair once, which is enough for a symmetric matrix.
    for (int32_t j = i; j < count_; ++j) {
      const double mi = mean[static_cast<size_t>(i)];
      const double mj = mean[static_cast<size_t>(j)];
      double sum = 0.0;
      for (int32_t t = first; t <= last; ++t) {
        if (flags[t] != 0) sum += (columns[j][t] - mj) * (columns[i][t] - mi);
      }
      // For a member with values 1, 2, 3 the mean is 2, the deviation 0 and the sum 2, so the
      // variance is 2/3 with divideByN and 1 without.
      const double value =
          (sum - deviation[static_cast<size_t>(j)] * deviation[static_cast<size_t>(i)] / n) / divisor;
      if (double* at = result->elementAddress(i, j); at != nullptr) *at = value;
    }
  }
  if (threadErrorPending()) return nullptr;
  return result.release();
}

// Lays the values out member after member. With members (1, 2, 3) and (4, NA, 6) and keepNA false
// the vector is 1, 2, 3, 4, 6 and the counts are 3 and 2. The caller owns the vector.
Vector* var_list::stackValues(sample* smpl, bool keepNA, std::span<int32_t> countsOut,
                              std::span<vstring> namesOut) {
  if (threadErrorPending()) return nullptr;
  if (smpl == nullptr || smpl->includedCount() <= 0 || count_ == 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return nullptr;
  }
  // Sized for the case that no value is dropped, and cut down to the kept length at the end.
  auto out = std::make_unique<Vector>(count_ * smpl->includedCount(), true, true);
  if (threadErrorPending()) return nullptr;
  double* values = out->elements();
  int32_t kept = 0;
  for (int32_t i = 0; i < count_; ++i) {
    int32_t memberCount = 0;
    for (int32_t t = smpl->firstObservation(); t <= smpl->lastObservation(); ++t) {
      if (!smpl->isIncluded(t)) continue;
      const double* at = elementAddress(i, t);
      // An observation without storage counts as missing, so it still takes a place when keepNA is
      // set.
      const double x = at == nullptr ? NA : *at;
      if (!keepNA && isNA(x)) continue;
      values[kept++] = x;
      ++memberCount;
    }
    // The output spans may be empty or shorter than the list; members past their end are stacked
    // all the same.
    if (static_cast<size_t>(i) < countsOut.size()) countsOut[static_cast<size_t>(i)] = memberCount;
    if (static_cast<size_t>(i) < namesOut.size()) namesOut[static_cast<size_t>(i)].assign(*records()[i].text);
  }
  if (kept == 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return nullptr;
  }
  (void)out->resizeFill(1, kept, NA, true);
  if (threadErrorPending()) return nullptr;
  return out.release();
}

// Column i of the matrix goes to member i, and its rows go in order to the included observations.
// The size and changeability checks all come before the first store, so a refusal by them leaves
// the members untouched.
bool var_list::assignFromMatrix(const nvMatrix& source, const vsample* smpl) {
  if (threadErrorPending()) return false;
  if (smpl == nullptr) {
    const Page* page = currentPage();
    if (page != nullptr) {
      smpl = dynamic_cast<const vsample*>(page->currentSample());
      // The whole page range stands in when the page's current sample is absent or is not a
      // vsample.
      if (smpl == nullptr) smpl = &page->range();
    }
  }
  if (smpl == nullptr || smpl->includedCount() <= 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  const int32_t rows = source.rowCount();
  const int32_t columns = source.columnCount();
  if (threadErrorPending()) return false;
  if (rows != smpl->includedCount()) {
    threadErrorSetWithTexts(kNotSameLengthAsSample, source.nameTempString(), vstring());
    return false;
  }
  if (columns != count_) {
    threadErrorSetWithTexts(kGroupColumnsDiffer, source.nameTempString(), vstring());
    return false;
  }
  // Every member must take values before the first one is stored.
  for (int32_t i = 0; i < count_; ++i) {
    const nobject* o = records()[i].object;
    if (o == nullptr || !o->isChangeable()) {
      threadErrorSetWithTexts(kCannotBeModified, o == nullptr ? vstring() : o->nameTempString(), vstring());
      return false;
    }
  }
  // Counts included observations only: if 3, 5 and 6 are included, they take rows 0, 1 and 2.
  int32_t row = 0;
  for (int32_t t = smpl->first(); t <= smpl->last() && row < rows; ++t) {
    if (!smpl->isIncluded(t)) continue;
    for (int32_t i = 0; i < count_; ++i) {
      double* at = elementAddress(i, t);
      if (at == nullptr) continue;
      *at = source.elementValue(i, row);
    }
    ++row;
  }
  vstring note("Converted from ");
  if (source.hasName()) {
    note.appendChars("the matrix/vector ");
    note.append(source.nameTempString());
  } else {
    note.appendChars("a matrix or vector");
  }
  // History and notices wait until all values are stored, so dependents are not told of a
  // half-filled group.
  for (int32_t i = 0; i < count_; ++i) {
    nobject* o = records()[i].object;
    o->recordHistory(note, nullptr);
    o->notifyDependents(kUpdateChanged, true);
  }
  return !threadErrorPending();
}

// Measures each member alone, so gaps in one do not shorten another: counts of 100, 80 and 95 give
// 80. Returns -1 for an empty list, a pending error, a user break or no current sample.
int32_t var_list::smallestValidCount() {
  if (threadErrorPending() || count_ == 0) return -1;
  Page* page = currentPage();
  auto* current = page == nullptr ? nullptr : dynamic_cast<sample*>(page->currentSample());
  if (current == nullptr) return -1;
  int32_t smallest = INT32_MAX;
  for (int32_t i = 0; i < count_; ++i) {
    if ((pumpMessagesAndCheckBreak() != 0)) return -1;
    var_list one(kGroupElementKind, 1);
    (void)one.addMember(records()[i].object, records()[i].selector, false, -1, true, records()[i].text);
    // A fresh copy for each member keeps the narrowing from adding up over the loop.
    sample narrowed(*current);
    narrowed.adjustForLags(one, nullptr, 0);
    if (threadErrorPending()) return -1;
    smallest = std::min(smallest, narrowed.includedCount());
  }
  return smallest;
}

// Updates one selection byte per member, as far as the span reaches. Mode 0 replaces the
// selection, mode 1 adds to it and mode 2 removes from it; any other mode changes nothing.
void var_list::selectMembers(std::span<uint8_t> selection, const vstring& include, const vstring& exclude,
                             uint32_t kinds, uint32_t linkFlags, int32_t test, int32_t mode) {
  if (threadErrorPending()) return;
  const auto matches = [](const char* name, const vstring& pattern) {
    // An empty pattern matches nothing, so an empty include in mode 0 clears the enabled members,
    // and an empty exclude holds none back.
    if (pattern.isEmpty()) return false;
    // A blank-separated list of patterns: any one matching is a match.
    const std::string_view all = pattern.view();
    size_t i = 0;
    while (i < all.size()) {
      while (i < all.size() && all[i] == ' ') ++i;
      size_t j = i;
      while (j < all.size() && all[j] != ' ') ++j;
      if (j > i && wildcardMatch(name, all.substr(i, j - i), true)) return true;
      i = j;
    }
    return false;
  };
  for (int32_t i = 0; i < count_ && static_cast<size_t>(i) < selection.size(); ++i) {
    vstring progress("Selecting series: analyzing series ");
    progress.append(*records()[i].text);
    showStatusMessage(progress);
    const nobject* o = records()[i].object;
    if (o == nullptr) continue;
    bool enabled = false;
    const int32_t type = o->typeCode();
    const int32_t kind = o->valueKind();
    if (test == 0) {
      // With test 0 the kind of the values decides, so a link is treated like the series or alpha
      // it yields.
      enabled =
          (kind == typecode::kSeries && (kinds & 1U) != 0) || (kind == typecode::kAlpha && (kinds & 2U) != 0);
    } else {
      enabled =
          (type == typecode::kSeries && (kinds & 1U) != 0) || (type == typecode::kAlpha && (kinds & 2U) != 0);
      if (type == typecode::kLink) {
        // With test 1 a single bit of kinds admits links; with other values linkFlags decides by
        // the kind of the link's values.
        enabled = test == 1 ? (kinds & 4U) != 0
                            : (kind == typecode::kAlpha ? (linkFlags & 2U) != 0 : (linkFlags & 1U) != 0);
      }
    }
    // A member of a kind not asked for keeps its selection byte, even in mode 0.
    if (!enabled) continue;
    const char* name = o->name();
    uint8_t& s = selection[static_cast<size_t>(i)];
    const bool in = matches(name, include);
    const bool out = matches(name, exclude);
    switch (mode) {
      case 0: s = in && !out ? 1 : 0; break;
      // Exclude has no say when adding, just as include has none when removing.
      case 1: s = s != 0 ? 1 : (in ? 1 : 0); break;
      case 2: s = s != 0 && !out ? 1 : 0; break;
      default: break;
    }
  }
  showStatusMessage(vstring());
}

// Fills order with member indexes in sorted sequence and returns 1, or returns 0 when nothing was
// sorted. Ascending texts "b", "A", "c" give 1, 0, 2.
int32_t var_list::sortMembers(std::span<int32_t> order, int32_t attribute, bool descending, int32_t options,
                              int32_t width) {
  if (threadErrorPending()) return 0;
  const int32_t n = std::min(count_, static_cast<int32_t>(order.size()));
  // Starting from the list's own order means a later return of 0, such as after a user break,
  // still leaves valid indexes.
  for (int32_t i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
  std::vector<std::string> texts(static_cast<size_t>(n));
  size_t longest = 0;
  for (int32_t i = 0; i < n; ++i) {
    const nobject* o = records()[i].object;
    // A member without an object keeps an empty text and so an all-zero key.
    if (o != nullptr) texts[static_cast<size_t>(i)] = std::string(o->columnText(attribute).view());
    longest = std::max(longest, texts[static_cast<size_t>(i)].size());
  }
  // A negative width asks for a fit: a longest text of 5 gives 6, leaving a zero at the end. If
  // all texts are empty the width comes to 1, which the next line turns into "nothing to sort".
  if (width < 0) width = static_cast<int32_t>(longest) + 1;
  if (width == 1) width = 0;
  if (width == 0 || n == 0) return 0;
  // Keys are fixed cells of width bytes, so member i starts at i * width. Shorter texts are padded
  // with zeros and longer ones are cut.
  std::vector<char> keys(static_cast<size_t>(n) * static_cast<size_t>(width), 0);
  for (int32_t i = 0; i < n; ++i) {
    vstring progress("Sorting series: analyzing series ");
    progress.append(*records()[i].text);
    showStatusMessage(progress);
    if ((pumpMessagesAndCheckBreak() != 0)) return 0;
    const std::string& t = texts[static_cast<size_t>(i)];
    const size_t take = std::min(t.size(), static_cast<size_t>(width));
    for (size_t k = 0; k < take; ++k) {
      // Lower-casing the key copies makes the order ignore ASCII case.
      keys[static_cast<size_t>(i) * static_cast<size_t>(width) + k] =
          textchars::asciiLower(t[k]);
    }
  }
  showStatusMessage(vstring());
  MultiKeySort sort = MultiKeySort::fromCount(n, false);
  sort.addTextKey(keys.data(), width, descending, options);
  if (threadErrorPending()) return 0;
  for (int32_t p = 0; p < n; ++p) order[static_cast<size_t>(p)] = sort.entryAt(p);
  return 1;
}

}  // namespace tamrix
