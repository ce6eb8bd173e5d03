#pragma once
// The grid behind the ARCH terms of the System Estimation dialog: one row
// per variance term (constant, ARCH, TARCH and GARCH lags, exogenous
// regressors) with its coefficient type, kept sorted by kind and lag, with
// every lag from 1 to each order present (absent lags as NONE rows). It is
// filled from the System's variance text, edited by the dialog and turned
// back into that text.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/text/command.h"
#include "runtime/text/vstring.h"

namespace tamrix {

namespace archterm {
// Models.
inline constexpr int32_t kDiagVech = 0, kCcc = 1, kDiagBekk = 2;
// Kinds of term.
inline constexpr int32_t kConstant = 0, kArch = 1, kTarch = 2, kGarch = 3, kExog = 4;
// Type codes.
inline constexpr int32_t kNone = 0, kScalar = 1, kDiag = 2, kRankMatrix = 5, kIndefinite = 6, kTarget = 8;
}  // namespace archterm

class SysArchTerms {
 public:
  int32_t model = 0;
  std::vector<int32_t> typeCodes;
  std::vector<int32_t> kinds;
  std::vector<int32_t> rankFlags;
  std::vector<int32_t> lags;
  int32_t archOrder = 0;
  int32_t garchOrder = 0;
  int32_t tarchOrder = 0;
  int32_t hasConstant = 0;
  int32_t exogCount = 0;
  command rowLabels;
  vstring exogText;

  int32_t termCount() const { return static_cast<int32_t>(kinds.size()); }

  // The regressor names of an exogenous term's text, token by token. A name
  // ending in "@" is refused with error 713 naming it: written back before
  // a blank, a comma or the end, its "@" would end the text instead.
  static std::vector<std::string> exogNamesOf(const vstring& text);

  // Appends a term with the type of the word (any case; unknown words are
  // scalar) and re-sorts; the exogenous text, when given, joins exogText.
  void addTerm(int32_t kind, const vstring& word, int32_t lag, int32_t unused, const vstring* exog);
  // Adds NONE rows for the lags missing below each order.
  void fillMissingLags();
  // Adds terms of the kind (1, 2 or 3) with the word up to the new order.
  void raiseOrder(int32_t kind, int32_t order, const vstring& word);
  // Removes the terms of the kind whose lag is above the order.
  void lowerOrder(int32_t kind, int32_t order);
  // Replaces the exogenous rows by the names of the text, keeping the type
  // of a name that was there before; rows added minus rows removed. A name
  // that would not read back is refused (exogNamesOf).
  int32_t setExogText(const command& text);
  void buildRowLabels();
  // Label n (from 0); empty past the last. A temporary string.
  vstring& rowLabel(int32_t n);
  // The label of a choice on a row. A temporary string.
  vstring& choiceLabel(int32_t choice, int32_t row) const;
  int32_t choiceCount(int32_t row, bool withTarget) const;
  // The choice that shows the row's stored type.
  int32_t choiceOf(int32_t row) const;
  // Stores the type code and rank flag of a choice.
  void setChoice(int32_t row, int32_t choice);
  // The row's type as the dialog tests it: CCC folds its codes.
  int32_t effectiveType(int32_t row) const;
  void setType(int32_t row, int32_t code);
  // The variance specification text. A temporary string.
  vstring& specText() const;

  // The current order of a lag kind; 0 for other kinds.
  int32_t orderOf(int32_t kind) const;

 private:
  bool hasRow(int32_t row) const { return row >= 0 && row < termCount(); }
  bool isConstantRow(int32_t row) const {
    return hasRow(row) && kinds[static_cast<size_t>(row)] == archterm::kConstant;
  }
  bool isExogRow(int32_t row) const {
    return hasRow(row) && kinds[static_cast<size_t>(row)] == archterm::kExog;
  }
  bool isLagRow(int32_t row) const { return hasRow(row) && !isConstantRow(row) && !isExogRow(row); }
  void sortTerms();
  void truncateTerms(size_t count);
};

}  // namespace tamrix
