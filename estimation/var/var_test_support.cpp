/*
 * Fills the rows of VAR test tables and puts result matrices on the active page. The functions
 * that write several rows take the first row and return the next free one, so a view is built by
 * handing each result to the next call. Cell writing goes through put and putNumber, which pair
 * the column before the row. The naming and placing functions report trouble through the thread
 * error and a false result.
 */
#include "estimation/var/var_test_support.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "data/matrix/matrix.h"
#include "estimation/var/var_object.h"
#include "objects/page.h"
#include "output/table/table.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix::vartest {

void put(Table& table, int32_t c, int32_t r, std::string_view s, int32_t justification) {
  table.isValidCell(c, r, false);
  table.setText(c, r, vstring(std::string(s).c_str()), static_cast<uint32_t>(justification));
}

void putNumber(Table& table, int32_t c, int32_t r, double x, double format, int32_t justification) {
  table.isValidCell(c, r, false);
  table.setNumberJustified(c, r, x, format, static_cast<uint32_t>(justification));
}

std::string digits(double x, int32_t code) {
  if (isNA(x)) return "NA";
  vstring s;
  s.assignNumberDigits(x, code);
  return trimmedText(s.view(), BlankSet::kSpaceTab);
}

int32_t putHeader(Table& table, int32_t r, const std::vector<std::string>& sampleLines) {
  put(table, 0, r++, std::string(formatDateTimeStamp(static_cast<int64_t>(std::time(nullptr))).view()));
  for (const std::string& line : sampleLines) {
    // An empty sample line takes no row, so the returned row depends on how many lines have text.
    if (!line.empty()) put(table, 0, r++, line);
  }
  return r;
}

bool nameIsFree(const std::string& name) {
  Page* page = currentPage();
  if (page == nullptr) return false;
  nobject* existing = page->findObject(vstring(name.c_str()), 0, false);
  // Whatever the lookup left pending is dropped, so a name clash is the only error this function
  // can leave after it. An error pending before the call is lost as well.
  threadErrorClear();
  if (existing != nullptr) {
    threadErrorSetWithTexts(errorcode::kAlreadyExists, vstring(name.c_str()), vstring());
    return false;
  }
  return true;
}

bool placeMatrix(const nobject& source, const std::string& name, const std::vector<double>& values,
                 int32_t rows, int32_t columns, const std::string& suffix, Matrix** placedOut) {
  // Matrix takes the columns first, unlike this function's own parameters.
  auto m = std::make_unique<Matrix>(columns, rows, true);
  if (threadErrorPending()) return false;
  // values must hold rows * columns numbers. With 3 rows, column 1 and row 2 come from values[1 *
  // 3 + 2], the sixth number.
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rows; ++r) *m->elementAddress(c, r) = values[static_cast<size_t>(c) * rows + r];
  // Until the rename succeeds the unique_ptr owns the matrix and deletes it on failure; after that
  // it must let go, because the matrix is now placed under its name.
  if (!m->rename(vstring(name.c_str()), true, true) || threadErrorPending()) return false;
  Matrix* placed = m.release();
  const vstring owner = source.nameTempString();
  placed->setSourceLabel(owner);
  placed->setDescriptionLabel(vstring(("Created by " + asciiLowerCopy(owner.view()) + suffix).c_str()));
  if (placedOut != nullptr) *placedOut = placed;
  return true;
}

int32_t bareNumber(std::string_view option) {
  const std::string o = trimmedText(option, BlankSet::kSpaceTab);
  // Nine characters at most keep std::atoi within int32.
  if (o.empty() || o.size() > 9) return -1;
  size_t i = o[0] == '-' ? 1 : 0;
  if (i == o.size()) return -1;
  for (; i < o.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(o[i]))) return -1;
  // A sign is accepted but dropped, so "-4" gives 4 and the answer -1 can only mean that there was
  // no bare number.
  return std::abs(std::atoi(o.c_str()));
}

// Writes three blocks of n + 5 rows each, plus one empty row after the first two on request. For n
// = 2 the answer is r + 21, or r + 23 with the blank rows.
int32_t putNormalityBlocks(Table& table, int32_t r, int32_t n, const std::function<double(int32_t, int32_t)>& stat,
                           bool urzua, bool blankAfterBlock) {
  // The value doubles as the column offset into stat: 0 reads the skewness pair (0, 1), 2 the
  // kurtosis pair (2, 3).
  for (const int32_t block : {0, 2}) {
    const char* heading[5] = {"Component", block == 0 ? "Skewness" : "Kurtosis", "Chi-sq", "df", "Prob."};
    for (int32_t c = 0; c < 5; ++c) put(table, c, r, heading[c], c == 0 ? 0 : 2);
    ++r;
    table.showRow(r++);
    for (int32_t i = 0; i < n; ++i, ++r) {
      put(table, 0, r, std::to_string(i + 1));
      putNumber(table, 1, r, stat(i, block), -9.0);
      putNumber(table, 2, r, stat(i, block + 1), -9.0);
      put(table, 3, r, "1", 2);
      putNumber(table, 4, r, chiSquareUpperTail(stat(i, block + 1), 1.0), 6.4);
    }
    table.showRow(r++);
    put(table, 0, r, "Joint");
    // The joint row leaves the statistic's own column empty. It sums up n components, hence n
    // degrees of freedom against 1 for each row above.
    putNumber(table, 2, r, stat(n, block + 1), -9.0);
    put(table, 3, r, std::to_string(n), 2);
    putNumber(table, 4, r, chiSquareUpperTail(stat(n, block + 1), n), 6.4);
    ++r;
    table.showRow(r++);
    if (blankAfterBlock) ++r;
  }
  const char* heading[4] = {"Component", "Jarque-Bera", "df", "Prob."};
  for (int32_t c = 0; c < 4; ++c) put(table, c, r, heading[c], c == 0 ? 0 : 2);
  ++r;
  table.showRow(r++);
  for (int32_t i = 0; i < n; ++i, ++r) {
    // The sum of two chi-squares with one degree of freedom each, so it is tested with 2.
    const double jb = stat(i, 1) + stat(i, 3);
    put(table, 0, r, std::to_string(i + 1));
    putNumber(table, 1, r, jb, -9.0);
    put(table, 2, r, "2", 2);
    putNumber(table, 3, r, chiSquareUpperTail(jb, 2.0), 6.4);
  }
  table.showRow(r++);
  const double joint = urzua ? stat(n, 0) : stat(n, 1) + stat(n, 3);
  // For n = 2 this gives 2 * 3 * 4 * 9 / 24 = 9 degrees of freedom with urzua, and 4 without. The
  // floating constants keep the product out of integer arithmetic.
  const double df = urzua ? n * (n + 1.0) * (n + 2.0) * (n + 7.0) / 24.0 : 2.0 * n;
  put(table, 0, r, "Joint");
  putNumber(table, 1, r, joint, -9.0);
  putNumber(table, 2, r, df, kWholeNumber);
  putNumber(table, 3, r, chiSquareUpperTail(joint, df), 6.4);
  ++r;
  table.showRow(r++);
  return r;
}

}  // namespace tamrix::vartest
