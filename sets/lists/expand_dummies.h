#pragma once
// The text forms of categorical-dummy expansion: splitting an item at its
// @EXPAND(...), the @WEXPAND value and the output text of an @EXPAND. The
// member form is var_list::expandDummies.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/text/vstring.h"

namespace tamrix {

class nobject;
class sample;
class TextColumnSource;
class var_list;

inline constexpr int32_t kIllegalExpandArguments = 1063;
inline constexpr int32_t kTooFewDropArguments = 1064;
inline constexpr int32_t kNonIntegerExpandValues = 1065;
inline constexpr int32_t kMaxExpandArguments = 40;
inline constexpr int32_t kMaxIndexSeries = 8;

// Splits the item at its first "@EXPAND": the arguments inside the
// parentheses, the text before and the text after. Unless they are "(" and
// ")" already, a non-empty prefix or suffix gets "(" at its end and ")" at
// the start of the suffix, so that each dummy is one factor. False without
// "@EXPAND" (nothing written); false with error 14 when no "(" follows it or
// the parenthesis is not closed.
bool splitExpandItem(const vstring& item, vstring& expandText, vstring& prefix, vstring& suffix);

// The value of @WEXPAND: the expressions of every distinct combination of
// the index series of the list over the sample text (narrowed for NAs),
// separated by blanks; an expression holding a blank is put in double
// quotes with its quotes doubled. More than 8 index series is error 1070.
vstring wexpandText(const vstring& indexList, const vstring& sampleText);

// The output text of @EXPAND over the index series of the list:
// "(" + NAME + " =" + value pairs joined by " AND " + ") " for each kept
// combination; displayOut gets the pairs NAME + " = " + formatted value
// joined by ", " in the same way.
vstring expandDummyText(const vstring& indexSpec, const vstring& sampleText, vstring* displayOut);

// The index-series steps, shared with the pool's expansion, which collects
// the combinations member by member.
namespace expandkeys {

// The index series of an expansion with their values over the page.
struct IndexSeries {
  std::string name;
  nobject* object = nullptr;
  const TextColumnSource* texts = nullptr;  // alpha series
  std::vector<double> values;               // numeric series, lag applied
};

// Splits at the commas outside parentheses and double quotes.
std::vector<std::string> splitArguments(std::string_view text);
std::string unquoted(const std::string& text);
std::string textAt(const IndexSeries& s, int32_t t);
std::vector<IndexSeries> readIndexSeries(const var_list& group);
// One representative observation per distinct combination, in sort order.
std::vector<int32_t> distinctCombinations(sample& smpl, const std::vector<IndexSeries>& index);
// The value as an expression writes it; error 1065 for a number not whole.
bool valueText(const IndexSeries& s, int32_t t, std::string& out);
// The value as the series shows it, "<blank>" for an empty text.
std::string shownText(const IndexSeries& s, int32_t t);
// Whether the combination at t matches the values of an @DROP.
bool matchesDrop(const std::vector<IndexSeries>& index, const std::vector<std::string>& args, int32_t t);

}  // namespace expandkeys

}  // namespace tamrix
