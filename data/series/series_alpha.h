#pragma once
// The alpha series: a series whose observations are texts, one fixed-width
// cell per observation of its page (fstring_array.h). It keeps no numbers of
// its own: its numeric part is the page's scratch series, so numeric kernels
// that read it see that scratch data, never the texts. An observation is
// missing exactly when its text is empty.
//
// Cells grow on demand up to the global alpha length setting (at most 1000);
// a text longer than the cells are wide is cut. The value map, labels and
// display settings are those of the series base.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "data/series/alpha_text_target.h"
#include "data/series/fstring_array.h"
#include "data/series/series.h"
#include "objects/keywords/series_command_codes.h"
#include "tabulation/text_column_source.h"

namespace tamrix {

class IntVector;
class vsample;

// The alpha series: a series whose observations are texts.
class seriesAlpha : public series, public fstringArray, public TextColumnSource, public AlphaTextTarget {
 public:
  // A series of the kind (1 text data, 2 formula, 4 link, 5 database link)
  // with one empty cell of width 0 per observation of the active page.
  explicit seriesAlpha(int32_t kind = serieskind::kAlpha);
  ~seriesAlpha() override;

  // Kind 1 with cells of the width, all empty.
  static std::unique_ptr<seriesAlpha> constructSized(int32_t width);
  // constructSized, then named into the active page (which owns it); null,
  // the series deleted, when the name is refused.
  static seriesAlpha* constructNamed(int32_t width, const vstring& name, bool validate, bool listed);
  // The source's width and display format, with text(i) = source(i + shift)
  // where i + shift is an observation of the page and, on a panel page, lies
  // in i's cross-section; other observations are empty (all of them when
  // |shift| reaches the observation count).
  static std::unique_ptr<seriesAlpha> constructShifted(const seriesAlpha& source, int32_t shift);

  int32_t typeCode() const override;
  int32_t valueKind() const override;
  bool isNAAt(int32_t i) const override;

  // Workfile records (data/records/series_records.cpp): type 66, the cells
  // narrowed to the longest text (at least 1) after the header block whose
  // last word holds the width; type 74, the cells packed, when the save
  // compresses and they pack.
  void write(workIOFile& file, ObjRef& ref) override;
  // Reads a record of type 66 or 74; counts are checked against the record
  // before anything is sized (502).
  [[nodiscard]] bool readAlphaRecord(diskBuffer& record);
  const char* missingValueText() const override { return ""; }
  // IdentifierValues: the text of the observation (its value map's label
  // when the map has one for the text).
  vstring& identifierLabel(int32_t obs) const override;

  // Texts. setTextAt touches the series, then stores as setString;
  // setTextFromString stores with widening and answers 1 (0 with an error
  // pending).
  int32_t setTextAt(int32_t obs, std::string_view text, bool widen);
  int32_t setTextFromString(int32_t obs, const vstring& text);
  // The number's text under the display word (empty for NA), stored as
  // setTextFromString does.
  int32_t setTextFromNumber(int32_t obs, double value, int16_t formatWord);
  // AlphaTextTarget: an assignment's text for the observation, stored with
  // widening even while the assignment's error for it is pending (its empty
  // text is the missing value).
  void storeTextAt(int32_t obs, const vstring& text) override;
  // TextColumnSource: the first cell byte, or a shared empty text when the
  // width is 0 (so is cellAddress).
  const char* cellBuffer() const override;
  int32_t cellWidth() const override { return fstringArray::cellWidth(); }
  const char* cellAddress(int32_t obs) const;
  void copyCellsFrom(const seriesAlpha& other);
  void clearAllCells() { clearAll(); }

  // Growth is limited by the global alpha length L instead of 1000: the
  // width becomes min(n, L) when it is below that (1), and with warn a
  // text longer than L is error 1092. An L above 1000 fails with error 864.
  int32_t ensureWidth(int32_t n, bool warn) override;
  using fstringArray::setWidth;
  // The width becomes w (error 864 above 1000). When it did not grow and
  // notify is set the dependents are told; otherwise the series is touched.
  int32_t setWidth(int32_t w, bool notify);

  // Cell k takes the text of cell index[k] (a permutation of the
  // observations); an index of another length is error 19 and nothing moves.
  int32_t reorderBySort(const IntVector& index);
  // Cell to[k] takes what cell from[k] held; lists of different lengths are
  // error 500 and nothing moves.
  int32_t moveBySorts(const IntVector& from, const IntVector& to);
  // After the page's range changed from oldRange: each text stays at its
  // date; observations without an old counterpart are empty.
  int32_t rebaseToPageRange(const vsample& oldRange) override;
  // The sample's observations (the page's current sample without one) whose
  // text is not empty; NA with an error pending.
  double countNonMissing(const vsample* sample) const;

  // Named objects.
  // A byte copy of the cells with the source's display settings, named
  // into the page.
  nobject* copy(const vstring& name) const override;
  // The stored display mode only when it is 8 and a value map is attached.
  int32_t displayMode() const override;
  // View 4 runs MAKEMAP without arguments (its dialog); the other views
  // build nothing here.
  viewObject* runView(int32_t code, int32_t flags) override;
  // 4 MAKEMAP, 210 attach (or detach) a value map, 211 the justification,
  // 0 the sheet display flags; the others are the procedures of every object.
  viewObject* runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) override;
  // The SETJUST procedure: LEFT/L 0, RIGHT/R 2, CENTER/C 4, AUTO/A 1; any
  // other word (or none) is error 109.
  int32_t setJustification(const vstring& argument);

  // Alpha-to-numeric conversion (MAKEMAP): a value map of the distinct
  // texts and a numeric series of their codes. Arguments: the series name,
  // then the map name; a first option starting with "N" orders the codes by
  // first appearance, else alphabetically. 1 when done.
  int32_t makeValueMap(const vstring& arguments, std::span<const vstring> options);

 private:
  // The sheet's display flags from the first four options and the arguments.
  void setSheetOptions(std::span<const vstring> options, const vstring& arguments);
};

}  // namespace tamrix
