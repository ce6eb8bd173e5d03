// Table cells in statements: element references and assignments of table
// cells, and the SETCELL, SETLINE, SETCOLWIDTH and TABPLACE procedures.

#include "lang/eval/table_statements.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "lang/eval/node_value.h"
#include "lang/parser/parse_node.h"
#include "output/table/cells.h"
#include "output/table/dense_sheet.h"
#include "output/table/dense_table.h"
#include "output/table/table.h"
#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_mismatch.h"
#include "runtime/whole_number.h"

namespace tamrix {
namespace {

// Evaluates table statements by reading their arguments, checking them and calling the table's own
// cell methods. evaluateTableProcedure selects the procedure by node kind, while the other
// exported functions take a table and cell positions that are already resolved. Statements count
// rows and columns from 1 and the table methods from 0, so the procedures subtract 1 on the way.
// The cell methods take the column before the row, whereas statements and the range copies put the
// row first. Failures are left in the thread error, and the procedures return an empty NodeValue.
constexpr int32_t kDefaultColumnWidth = 100;  // tenths of a character

void failWithSubject(int32_t code, const std::string& subject = std::string()) {
  threadErrorSetWithTexts(code, vstring(subject.c_str()), vstring());
}

// The caller supplies the holder because the returned pointer refers to the object inside it, so
// the holder must outlive the pointer's use. A null return always leaves an error pending. Code
// 601 is reported as a type mismatch with the kind found; other codes are reported plainly with
// the value's name.
Table* tableArgument(ParseNode& n, NodeValue& holder, int32_t error, int32_t index = 0) {
  holder = n.argument(index, true);
  if (threadErrorPending()) return nullptr;
  auto* t = holder.kind() == 5 ? dynamic_cast<Table*>(holder.obj) : nullptr;
  if (t == nullptr) {
    if (error == 601) {
      reportTypeMismatch(mismatchop::kMatrixArgument, holder.kind(), 5, vstring(holder.name().c_str()),
                         vstring());
    } else {
      failWithSubject(error, holder.name());
    }
  }
  return t;
}

void markChanged(Table& t) { t.touch(); }

// TABPLACE(destination, source, ...): with a number third, the destination
// row and column and the source block's first row, first column, last row
// and last column (1-based, default 1); otherwise the destination cell and
// the block's two corners as cell references such as B2.
NodeValue tablePlace(ParseNode& n) {
  if (n.childCount() > 8) {
    failWithSubject(errorcode::kTooManyArguments);
    return {};
  }
  // Two holders are needed, because both tables must stay valid until the copy is done.
  NodeValue targetHolder;
  NodeValue sourceHolder;
  Table* target = tableArgument(n, targetHolder, 601, 0);
  if (target == nullptr) return {};
  Table* source = tableArgument(n, sourceHolder, 601, 1);
  if (source == nullptr) return {};
  // Cells are copied into stored slots: a computed view has none to receive
  // them.
  auto* dense = dynamic_cast<DenseTable*>(target);
  if (dense == nullptr) {
    reportTypeMismatch(mismatchop::kMatrixArgument, targetHolder.kind(), 5,
                       vstring(targetHolder.name().c_str()), vstring());
    return {};
  }
  // A third argument that is not a number selects the text form.
  if (n.childCount() > 2 && n.child(2) != nullptr) n.numberArgument(2, 1, false);
  // The numeric read above is only a probe and its value is not used. Error 193 is taken as the
  // sign of the text form and cleared, or the text reads below would stop on it; other errors stay
  // and end the call after this block.
  if (currentThreadErrorCode() == 193) {
    threadErrorClear();
    std::string texts[3];
    for (int32_t i = 0; i < 3; ++i) {
      texts[i] = n.textArgument(2 + i, false);
      if (threadErrorPending()) return {};
    }
    dense->copyRangeA1(source, vstring(texts[0].c_str()), vstring(texts[1].c_str()),
                       vstring(texts[2].c_str()));
    return {};
  }
  if (threadErrorPending()) return {};
  int32_t place[6];
  for (int32_t i = 0; i < 6; ++i) {
    // Each number goes from 1-based to 0-based. 2, 3, 1, 1, 4, 5 becomes 1, 2, 0, 0, 3, 4: the
    // source's first four rows and five columns, placed at row 2, column 3. With only the two
    // tables written all six are 0, which is a block of one cell.
    place[i] = n.integerArgument(2 + i, 1, false) - 1;
    if (threadErrorPending()) return {};
  }
  dense->copyRange(source, place[0], place[1], place[2], place[3], place[4], place[5]);
  return {};
}

}  // namespace

Table* newDeclaredTable() {
  // Construction has two steps, and the table has its size only after constructSized. The caller
  // receives a plain owning pointer.
  auto* t = new DenseSheet();
  t->constructSized(1, 1, kDefaultColumnWidth, true);
  return t;
}

NodeValue tableCellValue(Table& t, int32_t row, int32_t column) {
  // Row and column are 0-based here, unlike in the procedures. An invalid cell gives an empty
  // NodeValue, while a valid cell without text gives an empty text.
  if (!t.isValidCell(column, row, true)) return {};
  const vstring* text = t.textCellText(column, row, false);
  return NodeValue::text(text != nullptr ? text->view() : std::string_view());
}

void setTableCell(Table& t, int32_t row, int32_t column, const NodeValue& value) {
  const int32_t k = value.kind();
  // Kind 35 is stored as a number; 48 and 11 are stored through their text. The kind is checked
  // before the cell, so an unusable value is reported even when the position is invalid too.
  if (k != 35 && k != 48 && k != 11) {
    failWithSubject(211);
    return;
  }
  if (!t.isValidCell(column, row, true)) return;
  if (k == 35) {
    t.putNumber(column, row, value.asNumber());
  } else {
    t.putText(column, row, vstring(value.asText().c_str()));
  }
  // The table is marked as changed only when the store succeeded.
  if (!threadErrorPending()) markChanged(t);
}

void resizeTable(Table& t, int32_t rows, int32_t columns) {
  if (auto* dense = dynamic_cast<DenseTable*>(&t)) {
    // Both ways of resizing take the columns first, the reverse of this function's own parameters.
    dense->resize(columns, rows);
  } else {
    t.setSize(columns, rows, 0, 0);
  }
  if (!threadErrorPending()) markChanged(t);
}

bool assignTable(Table& target, Table& source) {
  auto* dense = dynamic_cast<DenseTable*>(&target);
  // False means that the target has no stored cells: nothing was changed and no error was set
  // here. True means only that the assignment was attempted, so the caller still checks the thread
  // error.
  if (dense == nullptr) return false;
  // Every cell of the target is replaced: it takes the source's size first.
  dense->resize(source.columns(), source.rows());
  // The last row and column are inclusive, hence the - 1: a source of 3 rows and 2 columns is
  // copied from 0, 0 to 2, 1.
  if (!threadErrorPending()) dense->copyRange(&source, 0, 0, 0, 0, source.rows() - 1, source.columns() - 1);
  if (!threadErrorPending()) markChanged(target);
  return true;
}

NodeValue evaluateTableProcedure(ParseNode& n) {
  NodeValue holder;
  switch (n.nodeKind) {
    case tableproc::kSetCell: {
      if (n.childCount() > 6) {
        failWithSubject(errorcode::kTooManyArguments);
        return {};
      }
      Table* t = tableArgument(n, holder, 209);
      if (t == nullptr) return {};
      // Numbers below 1 are all the same invalid place: the smallest would
      // not survive the step to 0-based.
      const int32_t row = std::max(n.integerArgument(1, 1, true), 0);
      const int32_t column = std::max(n.integerArgument(2, 1, true), 0);
      NodeValue value = n.argument(3, true);
      if (threadErrorPending()) return {};
      const bool number = value.kind() == 35;
      if (!number && !value.isText()) {
        failWithSubject(211);
        return {};
      }
      // Arguments 4 and 5 may come in either order, as their type tells them apart: a number is
      // the format and a text the justification. Two of the same type are accepted, and the later
      // one wins.
      double format = 0;
      int32_t justification = 4;
      bool justified = false;
      for (int32_t i = 4; i < 6 && i < n.childCount(); ++i) {
        NodeValue option = n.argument(i, false);
        if (threadErrorPending()) return {};
        if (option.kind() == 35) {
          format = option.asNumber();
        } else if (option.isText()) {
          const std::string j = option.asText();
          // Only the first letter counts, in either case, so "right" and "R" are the same. An
          // empty text becomes a blank and is rejected as an invalid justification.
          const char letter =
              j.empty() ? ' ' : textchars::asciiUpper(j[0]);
          if (letter == 'R') {
            justification = 2;
          } else if (letter == 'L') {
            justification = 0;
          } else if (letter == 'C') {
            justification = 4;
          } else {
            failWithSubject(errorcode::kInvalidJustification);
            return {};
          }
          justified = true;
        } else {
          failWithSubject(errorcode::kInvalidArgument);
          return {};
        }
      }
      // The position is tested after all arguments are read and before the first store, so a bad
      // option or place leaves the table as it was.
      if (!t->isValidCell(column - 1, row - 1, true)) return {};
      if (number) {
        // Kept at single precision where a float holds it; a number past
        // a float's range has no single-precision value and stays as given.
        const double x = value.asNumber();
        const double kept = std::fabs(x) <= std::numeric_limits<float>::max() ? static_cast<float>(x) : x;
        t->setNumberJustified(column - 1, row - 1, kept, format,
                              justified ? static_cast<uint32_t>(justification) : 0u);
        // Passes when the format has no hundredths left after rounding down: 2 gives 200,
        // remainder 0, and sets 2 digits, while 2.5 gives 250, remainder 50, and leaves the digits
        // alone.
        if (std::fmod(std::floor(format * 100.0), 100.0) == 0.0)
          t->setCellDigits(column - 1, row - 1, truncatedInt32(format));
      } else if (justified) {
        t->setTextCharsJustified(column - 1, row - 1, value.asText().c_str(),
                                 static_cast<uint32_t>(justification));
      } else {
        t->putText(column - 1, row - 1, vstring(value.asText().c_str()));
      }
      if (!threadErrorPending()) markChanged(*t);
      return {};
    }
    case tableproc::kSetLine: {
      if (n.childCount() > 2) {
        failWithSubject(errorcode::kTooManyArguments);
        return {};
      }
      Table* t = tableArgument(n, holder, 601);
      if (t == nullptr) return {};
      const int32_t row = n.integerArgument(1, 1, false);
      if (threadErrorPending()) return {};
      // A row below 1 is an error here, so row - 1 is never negative in the call to showRow.
      if (row < 1) {
        failWithSubject(290);
        return {};
      }
      t->showRow(row - 1);
      markChanged(*t);
      return {};
    }
    case tableproc::kSetColumnWidth: {
      if (n.childCount() > 3) {
        failWithSubject(errorcode::kTooManyArguments);
        return {};
      }
      Table* t = tableArgument(n, holder, 601);
      if (t == nullptr) return {};
      const int32_t column = n.integerArgument(1, 1, false);
      const int32_t width = n.integerArgument(2, 0, false);
      if (threadErrorPending()) return {};
      if (column < 1 || width < 0) {
        failWithSubject(290);
        return {};
      }
      // Widths are written in characters and stored in tenths, the unit of kDefaultColumnWidth: 12
      // is stored as 120. A width of 0 is allowed, and is also what a missing argument gives.
      t->setColumnWidth(column - 1, width * 10);
      markChanged(*t);
      return {};
    }
    case tableproc::kTabPlace: return tablePlace(n);
    default:
      failWithSubject(errorcode::kInvalidNode, "node type(" + std::to_string(n.nodeKind) + ")");
      return {};
  }
}

}  // namespace tamrix
