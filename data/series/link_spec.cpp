/*
 * Turns the text and options of a LINKTO line into a LinkDefinition. defineLinkFromText takes the
 * source from the first token, then the identifier names from the rest, and only then the method,
 * because the same method letters mean a date link without names and a match merge with them.
 * Helper lookups translate method words and conversion codes into contraction codes. Everything is
 * gathered in a copy that replaces the caller's definition in one assignment at the end, so each
 * early return leaves the old one intact.
 */
#include "data/series/link_spec.h"

#include <array>
#include <utility>
#include <vector>

#include "data/series/series.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "tabulation/conversion_methods.h"

namespace tamrix {

namespace {

// Indexed directly by contraction code, so the order of the names is fixed and a new code needs
// its name at the matching position.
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

// rfind with position 0 tests the start of the text alone.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Names are upper-cased except inside quotes, and the blank after the last one is trimmed; a count
// of 0 gives an empty text. The caller keeps from + count within the list.
std::string joinNames(const std::vector<std::string>& names, size_t from, size_t count) {
  std::string out;
  for (size_t i = from; i < from + count; ++i) out += asciiUpperOutsideQuotes(names[i]) + " ";
  return trimmedText(out, BlankSet::kCSpace);
}

}  // namespace

int32_t contractionCodeOfWord(const std::string& word) {
  const ConversionMethod* m = conversionMethodOfWord(word);
  return m != nullptr ? m->contraction : -1;
}

const char* contractionDialogName(int32_t code) {
  return code >= 0 && code < static_cast<int32_t>(kDialogNames.size())
             ? kDialogNames[static_cast<size_t>(code)]
             : "";
}

int32_t contractionOfConversion(int16_t conversionCode) {
  // Only the high-to-low bits choose the contraction, so the other bits of the code are masked
  // off.
  const int32_t code = contractionOfHighToLowMethod(conversionCode & kConversionHighToLowBits);
  if (code < 0) threadErrorSet(errorcode::kInvalidContraction);
  return code;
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
  // "::" is looked for first and a backslash only if it is absent; `skip` is the separator's
  // length. "annual::gdp" gives page "annual" and series "gdp".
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
  // Both names are still empty when no separator was found, so that case ends here together with a
  // blank page or series.
  if (pageName.empty() || seriesName.empty()) {
    threadErrorSet(kBadLinkSourceError);
    return result;
  }

  // Identifier names, with or without the @SRC and @DEST markers.
  std::vector<std::string> ids(tokens.begin() + 1, tokens.end());
  // Surplus tokens are dropped before the parity test: of 21 tokens, 20 remain and pass it.
  if (ids.size() > static_cast<size_t>(kMaxLinkIdTokens)) ids.resize(kMaxLinkIdTokens);
  if (ids.size() % 2 != 0) {
    threadErrorSet(kBadLinkIdListError);
    return result;
  }
  std::vector<std::string> names;
  if (!ids.empty()) {
    // Markers must open the two equal halves. In "@SRC A B @DEST X Y" h is 3, so ids[3] has to be
    // the other marker, and the names become A B X Y.
    const size_t h = ids.size() / 2;
    const std::string first = asciiUpperOutsideQuotes(ids[0]);
    const std::string middle = asciiUpperOutsideQuotes(ids[h]);
    const bool sourceFirst = startsWith(first, "@SRC");
    const bool destinationFirst = startsWith(first, "@DEST");
    if (sourceFirst || destinationFirst) {
      // At this point ids holds an even, non-zero number of tokens, so the subtraction cannot
      // wrap; it rejects two markers with no names between them.
      if ((sourceFirst && !startsWith(middle, "@DEST")) ||
          (destinationFirst && !startsWith(middle, "@SRC")) || ids.size() - 2 < 2) {
        threadErrorSet(kBadLinkIdListError);
        return result;
      }
      std::vector<std::string> front(ids.begin() + 1, ids.begin() + static_cast<std::ptrdiff_t>(h));
      std::vector<std::string> back(ids.begin() + static_cast<std::ptrdiff_t>(h) + 1, ids.end());
      // From here on the source names are always the first half, whichever marker came first.
      if (destinationFirst) std::swap(front, back);
      names = front;
      names.insert(names.end(), back.begin(), back.end());
    } else {
      names = ids;
    }
  }
  // The limit counts names without markers, so eight pairs written with both markers take 18
  // tokens.
  if (names.size() > static_cast<size_t>(kMaxLinkIdNames)) {
    threadErrorSet(kBadLinkIdListError);
    return result;
  }
  const bool withNames = !names.empty();

  // The method.
  std::string method = !options.contract.empty()  ? options.contract
                       : !options.convert.empty() ? options.convert
                                                  : options.c;
  // The first non-empty option in the order contract, convert, c has been chosen; case, outer
  // blanks and one leading "@" do not matter, so "@mean" becomes "MEAN".
  method = asciiUpperOutsideQuotes(trimmedText(method, BlankSet::kCSpace));
  if (startsWith(method, "@")) method.erase(0, 1);

  // `next` starts from the present definition, so fields that no branch below sets keep their
  // earlier values.
  LinkDefinition next = definition;
  bool quantileRead = false;
  double quantile = NA;
  // A word names a contraction (a match merge), or stands for letters: the
  // expansion words for theirs, DEFAULT for none.
  int16_t letters = 0;
  bool byLetters = false;
  // One or two characters are read as conversion letters and anything longer as a method word; SD
  // is the one two-character word.
  if (method.size() > 2 || method == "SD") {
    const ConversionMethod* word = conversionMethodOfWord(method);
    if (word == nullptr || (word->contraction < 0 && word->conversion == 0)) {
      threadErrorSet(kBadLinkContractionError);
      return result;
    }
    if (word->contraction == kContractDefault) {
      // Clearing the method makes DEFAULT take the same branches below as no method at all.
      method.clear();
    } else if (word->contraction < 0) {
      letters = word->conversion;
      byLetters = true;
    }
  } else if (!method.empty()) {
    if (!parseConversionLetters(vstring(method.c_str()), letters)) return result;
    byLetters = true;
  }
  // What is left here is a word with a contraction of its own, which always means a match merge.
  // Without names, the two pages are matched on their dates.
  if (!method.empty() && !byLetters) {
    const int32_t code = contractionCodeOfWord(method);
    if (code == kContractQuantile && !options.quantile.empty()) {
      quantile = vstring(options.quantile.c_str()).parseNumberLenient();
      quantileRead = true;
    }
    next.matchKind = kLinkByMatchMerge;
    next.contraction = code;
    next.conversionCode = 0;
    if (!withNames) names = {"@DATE", "@DATE"};
  } else if (byLetters) {
    result.methodIsConversion = !withNames;
    next.conversionCode = letters;
    // With names the letters must also stand for a contraction, since a match merge works by
    // contraction; without names they are kept as the conversion of a date link.
    if (withNames) {
      const int32_t contraction = contractionOfConversion(letters);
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
    result.methodIsConversion = true;
    next.conversionCode = 0;
    next.contraction = kContractMean;
    next.matchKind = withNames ? kLinkByMatchMerge : kLinkByDate;
  }
  // Catches an error raised by a call above whose result was not tested, before anything is
  // stored.
  if (threadErrorPending()) return result;

  // The number of names is even in every branch, so the halves pair up one to one.
  const size_t half = names.size() / 2;
  next.sourceIds = joinNames(names, 0, half);
  next.destinationIds = joinNames(names, half, half);
  next.sourcePage = pageName;
  next.sourceSeries = seriesName;
  next.naAsCategory = options.naCategory;
  next.contractionSample = options.hasSample ? options.sample : "@ALL";
  // A quantile option that did not yield a number leaves the earlier quantile in place.
  if (quantileRead && !isNA(quantile)) next.quantile = quantile;
  definition = next;
  result.ok = true;
  return result;
}

}  // namespace tamrix
