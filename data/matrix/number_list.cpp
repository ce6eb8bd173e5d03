/*
 * Turns a typed list into a flat vector of doubles in two passes. The first resolves each token to
 * a matrix-like object, a scalar or an evaluated expression and adds up the element count; the
 * second copies the values out, after which they may be sorted. The caller's vector is replaced
 * only at the very end, so a failure on the way leaves it unchanged.
 */
#include "data/matrix/number_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "matrix/ordering/value_sort.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/object.h"
#include "runtime/text/command.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/page_lookup.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "runtime/vmatrix.h"

namespace tamrix {

namespace {

constexpr int32_t kFirstMatrixType = 37;
constexpr int32_t kLastMatrixType = 45;

// A non-null matrix decides that rows applies and value does not. The pointer is borrowed from the
// page, so the object must stay alive until the second pass has read it.
struct Item {
  const vmatrix* matrix = nullptr;  // a matrix-like object: its first column
  int32_t rows = 0;
  double value = NA;  // a scalar's value or the evaluated expression
};

// The matrix-like object of the page under the name, null when none.
const vmatrix* matrixNamed(const vstring& name) {
  Page* page = currentPage();
  if (page == nullptr) return nullptr;
  nobject* o = page->findObject(name, 0, false);
  if (o == nullptr) return nullptr;
  const int32_t type = o->typeCode();
  if (type < kFirstMatrixType || type > kLastMatrixType) return nullptr;
  // A type code in range is not enough: if the cast fails the result is null, and the caller goes
  // on to try the name as a scalar or expression.
  return dynamic_cast<const vmatrix*>(o);
}

}  // namespace

int32_t parseNumberListToVector(std::vector<double>& out, const vstring& listText, const vstring& contextText,
                                int32_t sortOrder, bool reportErrors) {
  if (threadErrorPending()) return 0;
  command list(listText);
  list.upperCaseOutsideQuotes();
  list.rewind();
  std::vector<Item> items;
  size_t total = 0;
  // First pass: count, and fail before anything is written.
  while (!list.atEnd()) {
    vstring token(list.nextToken());
    if (threadErrorPending()) break;
    // A lone "@" ends a token and is never read as one: the list stops on it.
    if (token.length() == 0 && !list.atEnd()) token = "@";
    if (token.length() == 0) continue;
    Item item;
    item.matrix = matrixNamed(token);
    if (item.matrix != nullptr) {
      item.rows = item.matrix->rowCount();
      // A negative row count adds nothing here, and the fill loop then takes no rows from that
      // object.
      total += static_cast<size_t>(std::max(item.rows, 0));
    } else {
      nobject* o = currentPage() != nullptr && activePageLookup() != nullptr
                       ? currentPage()->findObject(token, typecode::kScalar, false)
                       : nullptr;
      item.value = o != nullptr ? activePageLookup()->scalarValue(token) : evaluateNumber(token);
      // A scalar holding NA is accepted as an NA entry, whereas an expression that evaluates to NA
      // fails the whole list.
      if (o == nullptr && (isNA(item.value) || threadErrorPending())) {
        // Drops whatever error the evaluation raised, so the caller sees either the message built
        // here or, without reportErrors, no error at all.
        threadErrorClear();
        if (reportErrors) {
          std::string detail(contextText.text());
          detail += ": '";
          detail += token.text();
          detail += "' is not a number, nor is it a matrix, vector, or scalar in the workfile";
          threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring(detail.c_str()));
        }
        return 0;
      }
      total += 1;
    }
    items.push_back(item);
  }
  if (threadErrorPending()) {
    if (!reportErrors) threadErrorClear();
    return 0;
  }
  // Second pass: fill.
  std::vector<double> values;
  // For the list "5 V" with V of 3 rows, total is 1 + 3 = 4.
  values.reserve(total);
  for (const Item& item : items) {
    if (item.matrix == nullptr) {
      values.push_back(item.value);
      continue;
    }
    for (int32_t r = 0; r < item.rows; ++r) {
      const double* cell = item.matrix->elementAddress(0, r);
      values.push_back(cell != nullptr ? *cell : NA);
    }
  }
  if (sortOrder != 0 && !values.empty()) {
    const auto n = static_cast<int32_t>(values.size());
    std::vector<int32_t> idx(values.size());
    for (int32_t i = 0; i < n; ++i) idx[static_cast<size_t>(i)] = i;
    // Only the indices are sorted, then the values are gathered through them: {3, 1, 2} ascending
    // gives idx {1, 2, 0} and sorted {1, 2, 3}.
    sortIndicesByValue(n, idx.data(), values.data(), sortOrder < 0 ? 1 : 0);
    std::vector<double> sorted(values.size());
    for (int32_t i = 0; i < n; ++i) sorted[static_cast<size_t>(i)] = values[static_cast<size_t>(idx[i])];
    values.swap(sorted);
  }
  // An empty list also arrives here: out becomes empty and the result is 1.
  out.swap(values);
  return 1;
}

}  // namespace tamrix
