#pragma once
// The alpha vector ("SVECTOR", type 2): a named column of texts with its own
// number of rows, a member of the matrix family whose elements are
// fixed-width text cells (fstring_array.h). Its width grows on demand up to
// 1000 characters. It holds no numbers: the numeric operations of the
// matrix root refuse it (error 156).
//
// Stored as record 115: the 16-bit cell width, the 32-bit row count, then
// rows x width cell bytes. Before writing, the cells are narrowed to the
// longest text (at least 1).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/series/fstring_array.h"
#include "objects/nv_matrix.h"

namespace tamrix {

class diskBuffer;

namespace recordtype {
inline constexpr int16_t kAlphaVector = 115;
}  // namespace recordtype

// The alpha vector (SVECTOR): a named column of texts.
class vecAlpha : public nvMatrix, public fstringArray {
 public:
  // rows empty cells of the width.
  vecAlpha(int32_t rows, int32_t width);
  // The same rows and width, cell bytes copied.
  vecAlpha(const vecAlpha& other);
  vecAlpha& operator=(const vecAlpha&) = delete;
  ~vecAlpha() override;
  // Reads record 115. A width above 1000, a negative count or cells beyond
  // the record is error 502 with nothing made; null then.
  static vecAlpha* read(diskBuffer& record);

  int32_t typeCode() const override;
  // vmatrix: one column of cellCount rows and no elements (error 156).
  int32_t rowCount() const override { return cellCount(); }
  int32_t columnCount() const override { return 1; }
  double* const* columnPointers(int32_t rowOffset) override;

  // Whether (column, row) is an element: column 0 and a row within the
  // count. Otherwise, with report, error 132 naming "(" row "," column ")"
  // counted from 1 and "vecAlpha " + the name.
  bool isValidCell(int32_t column, int32_t row, bool report) const;
  // The text of a row; a temporary, empty outside the rows.
  vstring& elementText(int32_t row) const;
  // Touches the vector, then stores the text with widening.
  int32_t setElementText(int32_t row, std::string_view text);

  // Keeps the first min(old, new) rows, new rows empty; touches the vector.
  // Nothing when the count is unchanged.
  void resize(int32_t rows);
  // Every row holds the text; the width becomes its length (at most 1000).
  void fillWith(std::string_view text);
  // The other's width, rows and bytes.
  void assignFrom(const vecAlpha& other);
  // Row i = text + row i (prefixAll), row i + text (suffixAll), or row i +
  // row i of other (concatenate, which needs equal rows: error 2109 and no
  // result otherwise). Each builds in the target, or in a new vector the
  // caller owns; rows are stored with widening, so the result is as wide
  // as its longest row (at most 1000). Null after an error.
  vecAlpha* prefixAll(std::string_view text, vecAlpha* target) const;
  vecAlpha* suffixAll(std::string_view text, vecAlpha* target) const;
  vecAlpha* concatenate(const vecAlpha& other, vecAlpha* target) const;

  // A copy under the name, in the active page.
  nobject* copy(const vstring& name) const override;
  // Its window, and its one view: code 0 the spreadsheet of its texts.
  int32_t createWindow() override;
  viewObject* runView(int32_t code, int32_t flags) override;
  // Record 115.
  void write(workIOFile& file, ObjRef& ref) override;

 private:
  // Row i of the result is the concatenation of left(i) and right(i).
  template <class Left, class Right>
  vecAlpha* combine(vecAlpha* target, Left left, Right right) const;
};

// A new string vector with one row per line, in order: what texts give as
// string vectors (SVECTOR, @SVECTOR). Null with the error pending when a
// line cannot be stored.
nobject* stringVectorOfLines(const std::vector<std::string>& lines);

}  // namespace tamrix
