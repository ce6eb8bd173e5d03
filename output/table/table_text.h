#pragma once
// Tables as plain text and the header lines of result tables: the text
// object with "=" rules, the wrapped text rows of long descriptions, and the
// date, sample and observation lines every estimation view starts with.

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/text/vstring.h"

namespace tamrix {

class Table;
class TextObject;

// The widest line of a table's text form.
inline constexpr int32_t kTableTextMaxWidth = 1024;
// The blanks a wrapped row's continuation starts with.
inline constexpr int32_t kWrapIndent = 8;

// What result headers need of a sample.
class ResultSample {
 public:
  virtual ~ResultSample() = default;
  // The sample's text for output headers.
  virtual vstring outputDescription() const = 0;
  virtual int32_t includedObservations() const = 0;
  // The lines of the adjusted-sample report (at most five; empty ones are
  // skipped by the writer).
  virtual std::vector<vstring> adjustedSampleLines() = 0;
};

// The table as a text object; null when an error is pending. Any limit -1
// takes the whole table.
std::unique_ptr<TextObject> tableToTextObject(Table& table, int32_t firstColumn, int32_t lastColumn,
                                              int32_t firstVisibleRow, int32_t lastVisibleRow,
                                              bool withHeaders);
// Writes the text into column 0 from row `counter` on, broken into rows that
// fit the table's displayed width; the counter is left on the last row
// written. Continuations start with eight blanks. Every row takes at least
// one character of the text, so a table too narrow for any still ends.
void appendWrappedText(Table& table, int32_t& counter, const vstring& text);
// "Date: ... Time: ...", "Sample: ...", "Included observations: N" and, with
// ruleAfter, a rule row; the counter ends on the next free row.
void writeEstimationHeader(Table& table, ResultSample& sample, int32_t& counter, bool ruleAfter);
// The date stamp and the sample's adjusted-sample lines.
void writeDateSampleHeader(Table& table, ResultSample& sample, int32_t& counter, bool ruleAfter);

}  // namespace tamrix
