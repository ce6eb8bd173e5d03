#include "data/series/link_spec.h"

#include <array>
#include <utility>
#include <vector>

#include "data/series/series.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

struct ContractionWord {
  const char* word;
  int32_t code;
};

constexpr std::array<ContractionWord, 21> kContractionWords{
    {{"MEAN", 0},     {"MED", 1},     {"MEDIAN", 1},    {"MAX", 2},  {"MIN", 3},      {"SUM", 4},
     {"SUMSQ", 5},    {"VAR", 6},     {"SD", 7},        {"SKEW", 8}, {"SKEWNESS", 8}, {"KURT", 9},
     {"KURTOSIS", 9}, {"QUANT", 10},  {"QUANTILE", 10}, {"OBS", 11}, {"NAS", 12},     {"FIRST", 13},
     {"LAST", 14},    {"UNIQUE", 15}, {"NONE", 16}}};

constexpr std::array<const char*, 17> kDialogNames{"Mean",
                                                   "Median",
                                                   "Maximum",
                                                   "Minimum",
                                                   "Sum",
                                                   "Sum of Squares",
                                                   "Variance (population)",
                                                   "Std. Deviation (sample)",
                                                   "Skewness",
                                                   "Kurtosis",
                                                   "Quantile",
                                                   "Number of obs",
                                                   "Number of NAs",
                                                   "First",
                                                   "Last",
                                                   "Unique values",
                                                   "No contractions allowed"};

// The blank-delimited tokens of the text; quoted text and parenthesised
// groups stay whole.
std::vector<std::string> splitTokens(const std::string& text) {
  return splitList(text, {.blanks = BlankSet::kCSpace,
                          .blankSeparated = true,
                          .strayParenthesis = StrayParenthesis::kIgnored});
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::string joinNames(const std::vector<std::string>& names, size_t from, size_t count) {
  std::string out;
  for (size_t i = from; i < from + count; ++i) out += asciiUpperOutsideQuotes(names[i]) + " ";
  return trimmedText(out, BlankSet::kCSpace);
}

}  // namespace

int32_t contractionCodeOfWord(const std::string& word) {
  for (const ContractionWord& w : kContractionWords)
    if (word == w.word) return w.code;
  return -1;
}

const char* contractionDialogName(int32_t code) {
  return code >= 0 && code < static_cast<int32_t>(kDialogNames.size())
             ? kDialogNames[static_cast<size_t>(code)]
             : "";
}

int32_t contractionOfConversion(int16_t conversionCode) {
  switch (conversionCode & 0x0F) {
    case 1: return kContractMean;
    case 2: return kContractSum;
    case 3: return 13;
    case 4: return 14;
    case 5: return 2;
    case 6: return 3;
    case 7: return kContractNotAllowed;
    default: threadErrorSet(errorcode::kInvalidContraction); return -1;
  }
}

LinkDefinitionResult defineLinkFromText(const vstring& arguments, const LinkOptions& options,
                                        LinkDefinition& definition) {
  LinkDefinitionResult result;
  if (threadErrorPending()) return result;
  std::vector<std::string> tokens = splitTokens(std::string(arguments.view()));

  // The source: page::series or page\series.
  if (tokens.empty() || tokens[0].empty()) {
    threadErrorSet(kNoLinkSourceError);
    return result;
  }
  const std::string& source = tokens[0];
  size_t split = source.find("::");
  size_t skip = 2;
  if (split == std::string::npos) {
    split = source.find('\\');
    skip = 1;
  }
  std::string pageName;
  std::string seriesName;
  if (split != std::string::npos) {
    pageName = trimmedText(source.substr(0, split), BlankSet::kCSpace);
    seriesName = trimmedText(source.substr(split + skip), BlankSet::kCSpace);
  }
  if (pageName.empty() || seriesName.empty()) {
    threadErrorSet(kBadLinkSourceError);
    return result;
  }

  // Identifier names, with or without the @SRC and @DEST markers.
  std::vector<std::string> ids(tokens.begin() + 1, tokens.end());
  if (ids.size() > static_cast<size_t>(kMaxLinkIdTokens)) ids.resize(kMaxLinkIdTokens);
  if (ids.size() % 2 != 0) {
    threadErrorSet(kBadLinkIdListError);
    return result;
  }
  std::vector<std::string> names;
  if (!ids.empty()) {
    const size_t h = ids.size() / 2;
    const std::string first = asciiUpperOutsideQuotes(ids[0]);
    const std::string middle = asciiUpperOutsideQuotes(ids[h]);
    const bool sourceFirst = startsWith(first, "@SRC");
    const bool destinationFirst = startsWith(first, "@DEST");
    if (sourceFirst || destinationFirst) {
      if ((sourceFirst && !startsWith(middle, "@DEST")) ||
          (destinationFirst && !startsWith(middle, "@SRC")) || ids.size() - 2 < 2) {
        threadErrorSet(kBadLinkIdListError);
        return result;
      }
      std::vector<std::string> front(ids.begin() + 1, ids.begin() + static_cast<std::ptrdiff_t>(h));
      std::vector<std::string> back(ids.begin() + static_cast<std::ptrdiff_t>(h) + 1, ids.end());
      if (destinationFirst) std::swap(front, back);
      names = front;
      names.insert(names.end(), back.begin(), back.end());
    } else {
      names = ids;
    }
  }
  if (names.size() > static_cast<size_t>(kMaxLinkIdNames)) {
    threadErrorSet(kBadLinkIdListError);
    return result;
  }
  const bool withNames = !names.empty();

  // The method.
  std::string method = !options.contract.empty()  ? options.contract
                       : !options.convert.empty() ? options.convert
                                                  : options.c;
  method = asciiUpperOutsideQuotes(trimmedText(method, BlankSet::kCSpace));
  if (startsWith(method, "@")) method.erase(0, 1);

  LinkDefinition next = definition;
  bool quantileRead = false;
  double quantile = NA;
  if (method.size() > 2 || method == "SD") {
    const int32_t code = contractionCodeOfWord(method);
    if (code < 0) {
      threadErrorSet(kBadLinkContractionError);
      return result;
    }
    if (code == kContractQuantile && !options.quantile.empty()) {
      quantile = vstring(options.quantile.c_str()).parseNumberLenient();
      quantileRead = true;
    }
    next.matchKind = kLinkByMatchMerge;
    next.contraction = code;
    next.conversionCode = 0;
    if (!withNames) names = {"@DATE", "@DATE"};
  } else if (!method.empty()) {
    int16_t code = 0;
    if (!parseConversionLetters(vstring(method.c_str()), code)) return result;
    next.conversionCode = code;
    if (withNames) {
      const int32_t contraction = contractionOfConversion(code);
      if (contraction < 0) return result;
      next.matchKind = kLinkByMatchMerge;
      next.contraction = contraction;
    } else {
      next.matchKind = kLinkByDate;
    }
  } else if (options.hasSample && !withNames) {
    next.matchKind = kLinkByMatchMerge;
    next.conversionCode = 0;
    names = {"@DATE", "@DATE"};
    result.methodFromSource = true;
  } else {
    next.conversionCode = 0;
    next.contraction = kContractMean;
    next.matchKind = withNames ? kLinkByMatchMerge : kLinkByDate;
  }
  if (threadErrorPending()) return result;

  const size_t half = names.size() / 2;
  next.sourceIds = joinNames(names, 0, half);
  next.destinationIds = joinNames(names, half, half);
  next.sourcePage = pageName;
  next.sourceSeries = seriesName;
  next.naAsCategory = options.naCategory;
  next.contractionSample = options.hasSample ? options.sample : "@ALL";
  if (quantileRead && !isNA(quantile)) next.quantile = quantile;
  definition = next;
  result.ok = true;
  return result;
}

}  // namespace tamrix
