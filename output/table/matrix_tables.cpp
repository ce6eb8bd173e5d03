/*
 * Shows a number matrix or a text grid as a table with one extra row and column for labels. The
 * constructors take over the values, split the label texts into tokens and size the table; cellAt
 * then fills a prototype cell from them on each request. The two classes store their entries in
 * opposite orders: numbers row after row, texts column after column.
 */
#include "output/table/matrix_tables.h"

#include <cctype>

#include "output/table/cell_slot.h"
#include "output/table/cells.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

constexpr uint32_t kCentredReadOnly = 0x20004;
constexpr double kNineCharacters = -9.0;

// Answers a reference, so the empty text for a missing label is a static that outlives the call.
const std::string& tokenAt(const std::vector<std::string>& tokens, int32_t i) {
  static const std::string empty;
  return i >= 0 && static_cast<size_t>(i) < tokens.size() ? tokens[static_cast<size_t>(i)] : empty;
}

}  // namespace

// Runs of white space count as one separator and those at the ends are ignored: " C  X1 " gives
// "C" and "X1". A label therefore cannot contain a blank.
std::vector<std::string> labelTokens(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

LabeledMatrixTable::LabeledMatrixTable(int32_t rows, int32_t columns, std::vector<double> values,
                                       const std::string& columnLabels, const std::string& rowLabels,
                                       const std::string& title)
    : matrixRows_(rows),
      matrixColumns_(columns),
      values_(std::move(values)),
      columnLabels_(labelTokens(columnLabels)),
      rowLabels_(labelTokens(rowLabels)) {
  // Pads a short vector with zeros and cuts a long one, so that the index computed in cellAt stays
  // inside it.
  values_.resize(static_cast<size_t>(rows) * columns, 0.0);
  constructSized(columns + 1, rows + 1, 120, false);
  if (!title.empty()) setTitle(vstring(title.c_str()));
}

cell* LabeledMatrixTable::cellAt(int32_t c, int32_t r) {
  // The corner where the two label lines meet has no cell.
  if (c < 0 || r < 0 || c > matrixColumns_ || r > matrixRows_ || (c == 0 && r == 0)) return nullptr;
  if (c > 0 && r > 0) {
    valCell& number = numberPrototype();
    CellSlot slot;
    slot.display = defaultDisplayWord();
    number.load(slot);
    // Row after row: with 2 columns, the cell in column 2 and row 3 reads entry (3 - 1) x 2 + (2 -
    // 1) = 5.
    number.setNumberWidthSpec(values_[static_cast<size_t>(r - 1) * matrixColumns_ + (c - 1)],
                              kNineCharacters);
    number.setFormatWord(cellformat::kReadOnly | cellformat::kRight);
    return &number;
  }
  strRefCell& text = textPrototype();
  text.reset(defaultDisplayWord());
  text.setFromText(vstring((r == 0 ? tokenAt(columnLabels_, c - 1) : tokenAt(rowLabels_, r - 1)).c_str()));
  text.setFormatWord(cellformat::kReadOnly | (r == 0 ? cellformat::kRight : 0u));
  return &text;
}

VStringMatrixTable::VStringMatrixTable(int32_t rows, int32_t columns, std::vector<std::string> strings,
                                       const std::string& columnLabels, const std::string& rowLabels,
                                       const std::string& title)
    : stringRows_(rows),
      stringColumns_(columns),
      strings_(std::move(strings)),
      columnLabels_(labelTokens(columnLabels)),
      rowLabels_(labelTokens(rowLabels)) {
  // Missing entries become empty texts, which keeps the lookup in cellAt in range.
  strings_.resize(static_cast<size_t>(rows) * columns);
  constructSized(columns + 1, rows + 1, 100, false);
  if (!title.empty()) setTitle(vstring(title.c_str()));
}

cell* VStringMatrixTable::cellAt(int32_t c, int32_t r) {
  if (c < 0 || r < 0 || c > stringColumns_ || r > stringRows_ || (c == 0 && r == 0)) return nullptr;
  // Column after column: with 3 rows, the cell in column 2 and row 1 reads entry (2 - 1) x 3 + 0 =
  // 3. Swapping this order with that of the number matrix would transpose the entries.
  const std::string& text = c > 0 && r > 0 ? strings_[static_cast<size_t>(c - 1) * stringRows_ + (r - 1)]
                            : r == 0       ? tokenAt(columnLabels_, c - 1)
                                           : tokenAt(rowLabels_, r - 1);
  strRefCell& prototype = textPrototype();
  prototype.reset(defaultDisplayWord());
  prototype.setFromText(vstring(text.c_str()));
  prototype.setFormatWord(kCentredReadOnly);
  return &prototype;
}

}  // namespace tamrix
