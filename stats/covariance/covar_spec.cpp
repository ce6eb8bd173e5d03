/*
 * Turns the text of a covariance command (arguments, options and sample) into settings a dialog
 * can edit, and turns those settings back into text or into statistic codes. The base class
 * handles the weights, the sample, the conditioning list and the pairwise switch; one derived
 * class picks a single statistic or a user matrix, the other a list of statistics. Keyword tables
 * are trimmed before the derived readers run, because an empty entry means a choice is not
 * offered. Reading also keeps a second copy of the main texts, which later tells whether the
 * dialog changed them. Validation reports either a pending error or a status sentence.
 */
#include "stats/covariance/covar_spec.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/text/ascii_case.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/page_lookup.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kIllegalSample = 41;

bool present(std::span<const vstring> options, const char* word) {
  const auto slots = commandOptionSlots(options);
  return !slots.empty() && hasOptionWord(slots.data(), static_cast<int32_t>(slots.size()), word);
}

std::string valueOf(std::span<const vstring> options, const char* name) {
  const auto slots = commandOptionSlots(options);
  if (slots.empty()) return {};
  return std::string(optionValue(name, slots.data(), static_cast<int32_t>(slots.size())).view());
}

// Each double quote flips the state, so names inside quotes keep their case: x "Ab" becomes X "Ab"
// in upper case. The result has the same length as the input, and readOptions relies on that when
// it uses a position found here to cut the original text.
std::string caseOutsideQuotes(std::string_view text, bool upper) {
  std::string out(text);
  bool quoted = false;
  for (char& c : out) {
    if (c == '"') quoted = !quoted;
    if (!quoted) c = static_cast<char>(upper ? textchars::asciiUpper(c)
                                            : textchars::asciiLower(c));
  }
  return out;
}

// Splits on white space alone and pays no attention to quotes, so a quoted name with a blank in it
// gives two tokens. The cast to unsigned char is needed because isspace is undefined for negative
// values.
std::vector<std::string> tokens(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
    const size_t start = i;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) == 0) ++i;
    if (i > start) out.emplace_back(text.substr(start, i - start));
  }
  return out;
}

// Case outside quotes and blanks at either end make no difference; a change of inner spacing does.
bool sameText(const std::string& dialog, const std::string& parsed) {
  return trimmedText(caseOutsideQuotes(dialog, false), BlankSet::kCSpace) ==
         trimmedText(caseOutsideQuotes(parsed, false), BlankSet::kCSpace);
}

bool namesMatrix(const std::string& upperName) {
  if (upperName.empty()) return false;
  const vstring name(upperName.c_str());
  return findObjectType(name, typecode::kSymmetricMatrix, false) != 0 ||
         findObjectType(name, typecode::kMatrix, false) != 0;
}

}  // namespace

// A position in these tables is the number stored in method or weightMethod, so entries are
// blanked and never removed. Bit 2 of mode fills entry 6, the previous analysis.
CovarBaseSpecTran::CovarBaseSpecTran(const std::string& arguments, std::span<const vstring> options, int32_t mode,
                                     bool parseNow, std::string sampleText)
    : methodNames{"Ordinary", "Ordinary (uncentered)", "Spearman rank-order", "Kendall's tau",
                  "Kendall's tau-a", "Kendall's tau-b", (mode & 2) != 0 ? "Previous" : ""},
      methodKeywords{"ordinary", "uncentered", "rank", "kendall", "kendalla", "kendallb",
                     (mode & 2) != 0 ? "previous" : ""},
      weightMethodNames{"None", "Frequency", "Variance", "Std. Dev.", "Scaled Var.", "Scaled Std. Dev."},
      weightMethodKeywords{"none", "freq", "var", "stdev", "svar", "sstdev"} {
  setSample(sampleText);
  if (parseNow) CovarBaseSpecTran::readOptions(arguments, options);
}

// Sets the edited value and its comparison copy together, so dialogChanged sees no difference in
// the sample until it is edited.
void CovarBaseSpecTran::setSample(const std::string& text) {
  sample = text;
  sampleText = text;
}

void CovarBaseSpecTran::readOptions(const std::string& arguments, std::span<const vstring> options) {
  if (threadErrorPending()) return;
  // With nothing to read, the present settings stay as they are.
  if (options.empty() && arguments.empty()) return;
  const std::string upper = caseOutsideQuotes(arguments, true);
  // The keyword is searched in the upper-cased copy, but the pieces are cut from the original to
  // keep its case. In "cov corr @partial z" the match is at 9, so the statistics are "cov corr"
  // and the conditioning list starts at 9 + 9 = 18, "z".
  const size_t at = upper.find("@PARTIAL ");
  if (at != std::string::npos) {
    condList = trimmedText(std::string_view(arguments).substr(at + 9), BlankSet::kCSpace);
    condText = condList;
    statList = trimmedText(std::string_view(arguments).substr(0, at), BlankSet::kCSpace);
  } else {
    statList = trimmedText(arguments, BlankSet::kCSpace);
  }
  statText = statList;
  const std::string weight = valueOf(options, "WGT");
  if (!weight.empty()) {
    weightText = weight;
    // A weight series without a method, or with an unknown one, gets method 5, the scaled standard
    // deviation.
    weightMethod = 5;
    const std::string how = valueOf(options, "WGTMETHOD");
    if (!how.empty()) {
      for (size_t i = 0; i < weightMethodKeywords.size(); ++i) {
        if (!weightMethodKeywords[i].empty() && asciiEqualsNoCase(how, weightMethodKeywords[i])) {
          weightMethod = static_cast<int32_t>(i);
          break;
        }
      }
    }
    // Ranks take frequency weights only.
    if (method >= 2 && method <= 5) {
      weightMethod = 1;
    } else if (weightMethod == 0) {
      // A weight series given with the method "none" would otherwise be stored but count as
      // unweighted, so it falls back to 5.
      weightMethod = 5;
    }
  }
  dfCorrect = present(options, "DF");
  balanced = !present(options, "PAIRWISE");
  // Partial analyses use a balanced sample, so a conditioning list overrides the pairwise option.
  if (!condList.empty()) balanced = true;
}

void CovarBaseSpecTran::writeArguments(std::string& arguments, std::string& sampleOut) const {
  arguments.clear();
  sampleOut.clear();
  // The previous analysis needs neither arguments nor a sample, so both stay empty.
  if (method == 6) return;
  arguments = statList;
  if (!condList.empty()) {
    if (!arguments.empty()) arguments += ' ';
    arguments += "@partial " + condList;
  }
  sampleOut = sample;
}

// Writes from slot at onward, growing the list when needed, and returns the next free slot. From
// 1, a frequency weight with its series and the d.f. option fill slots 1 to 3 and give 4. Defaults
// (no weights, balanced) are left out.
int32_t CovarBaseSpecTran::writeOptions(std::vector<std::string>& slots, int32_t at) const {
  auto put = [&](std::string text) {
    if (static_cast<size_t>(at) >= slots.size()) slots.resize(static_cast<size_t>(at) + 1);
    slots[static_cast<size_t>(at++)] = std::move(text);
  };
  if (weightMethod != 0) {
    put("wgtmethod=" + weightMethodKeywords[static_cast<size_t>(weightMethod)]);
    if (!weightText.empty()) put(optionSettingText("wgt", weightText));
  }
  if (dfCorrect) put("df");
  if (!balanced) put("pairwise");
  return at;
}

// Command mode leaves a pending error with the detail text, while a dialog shows the full
// sentence. The result is false in both cases, so a validator can return it directly.
bool CovarBaseSpecTran::refuse(bool commandMode, int32_t code, const std::string& detail,
                               const std::string& sentence) {
  if (commandMode) {
    threadErrorSetWithTexts(code, vstring(), vstring(detail.c_str()));
  } else {
    ui::setStatusText(sentence);
  }
  return false;
}

bool CovarBaseSpecTran::validate(bool commandMode) {
  if (weightMethod != 0 && weightText.empty()) {
    const std::string detail = "Weighting series/vector must be specified";
    return refuse(commandMode, errorcode::kIncompleteSpecification, detail,
                  "Incomplete specification. " + detail + ".");
  }
  if (trimmedText(sample, BlankSet::kCSpace).empty()) {
    return refuse(commandMode, kIllegalSample, "", "Please enter a sample specification");
  }
  return true;
}

bool CovarBaseSpecTran::dialogChanged() const {
  return !sameText(statText, statList) || !sameText(condText, condList) || !sameText(sampleText, sample);
}

// The base is given no options here: its constructor runs before optionName and the type table are
// set. When parsing is asked for, the reader called at the end of the body runs the base reader
// again with the real options. Bit 1 of mode offers the user matrix.
CovarSpecTran::CovarSpecTran(const std::string& arguments, std::span<const vstring> options, int32_t mode,
                             std::string name, bool parseNow, std::string sampleText)
    : CovarBaseSpecTran(arguments, {}, mode, parseNow, std::move(sampleText)),
      typeNames{"Correlation", "Covariance", (mode & 1) != 0 ? "User-matrix" : ""},
      optionName(std::move(name)) {
  // One matrix holds one statistic: tau-a or tau-b, never both.
  methodNames[3].clear();
  // The empty keyword also closes the "tau" branch of readOptions, so that word leaves the method
  // unchanged.
  methodKeywords[3].clear();
  if (parseNow) CovarSpecTran::readOptions(arguments, options);
}

void CovarSpecTran::readOptions(const std::string& arguments, std::span<const vstring> options) {
  CovarBaseSpecTran::readOptions(arguments, options);
  if (threadErrorPending()) return;
  const std::string value = valueOf(options, optionName.c_str());
  auto is = [&](const char* word) { return asciiEqualsNoCase(value, word); };
  if (is("cov")) {
    method = 0;
    type = 1;
  } else if (is("corr") || is("cor")) {
    type = 0;
  } else if (is("rcov")) {
    method = 2;
    type = 1;
  } else if (is("rcorr")) {
    method = 2;
    type = 0;
  } else if (is("ucorr") || is("ucor")) {
    method = 1;
    type = 0;
  } else if (is("ucov")) {
    method = 1;
    type = 1;
  } else if (is("tau") && !methodKeywords[3].empty()) {
    method = 3;
  } else if (is("taub") && !methodKeywords[5].empty()) {
    method = 5;
  } else if (is("taua") && !methodKeywords[4].empty()) {
    method = 4;
  }
  // Ranks take frequency weights only; the base read the weights before
  // the method was known.
  if (!weightText.empty() && method >= 2 && method <= 5) weightMethod = 1;
  // What follows applies only where a user matrix is offered and there are arguments to name it.
  if (typeNames[2].empty() || trimmedText(arguments, BlankSet::kCSpace).empty()) return;
  const std::vector<std::string> words = tokens(arguments);
  const std::string first = words.empty() ? std::string() : caseOutsideQuotes(words[0], true);
  // The matrix form is recognized either by the option value "user" or by a first word that names
  // an existing matrix. In the first case the name is not checked until validate.
  if (!is("user") && !namesMatrix(first)) return;
  std::string user = caseOutsideQuotes(trimmedText(arguments, BlankSet::kCSpace), true);
  // The list read by the base was really a matrix specification. It is cleared along with its
  // comparison copy, so the two still agree in dialogChanged.
  statText.clear();
  userObs.clear();
  userNamesText.clear();
  statList.clear();
  userNames.clear();
  type = 2;
  // The separator needs a blank on both sides. "s 100 2 @ x y" gives the names "X Y", then matrix
  // S, observations 100 and d.f. adjustment 2; words past the third are dropped.
  const size_t at = user.find(" @ ");
  if (at != std::string::npos) {
    userNames = trimmedText(std::string_view(user).substr(at + 3), BlankSet::kCSpace);
    userNamesText = userNames;
    user = user.substr(0, at);
  }
  const std::vector<std::string> parts = tokens(user);
  if (!parts.empty()) userMatrix = parts[0];
  if (parts.size() > 1) userObs = parts[1];
  if (parts.size() > 2) userDfAdjust = parts[2];
}

void CovarSpecTran::writeArguments(std::string& arguments, std::string& sampleOut) const {
  // The base call comes first because it also fills the sample; a user matrix then replaces only
  // the arguments.
  CovarBaseSpecTran::writeArguments(arguments, sampleOut);
  if (type != 2) return;
  arguments = userMatrix;
  if (!userObs.empty()) {
    // The words are read back by position, so the d.f. adjustment is written only after an
    // observation count; alone it would be taken for that count.
    arguments += ' ' + userObs;
    if (!userDfAdjust.view().empty()) arguments += ' ' + std::string(userDfAdjust.view());
  }
  if (!userNames.empty()) arguments += " @ " + userNames;
}

int32_t CovarSpecTran::writeOptions(std::vector<std::string>& slots, int32_t at) const {
  // A user matrix is also written as "cov", and the reader recognizes it by the matrix name in the
  // arguments. Rank and uncentered methods add a prefix ("rcov", "ucorr"), while the tau values
  // replace the word completely.
  std::string value = type != 0 ? "cov" : "corr";
  if (method == 2) value = "r" + value;
  if (method == 1) value = "u" + value;
  if (method == 5) value = "taub";
  if (method == 4) value = "taua";
  // Ordinary correlation is the default and needs no option.
  if (method != 0 || type != 0) {
    if (static_cast<size_t>(at) >= slots.size()) slots.resize(static_cast<size_t>(at) + 1);
    slots[static_cast<size_t>(at++)] = optionName + "=" + value;
  }
  return CovarBaseSpecTran::writeOptions(slots, at);
}

bool CovarSpecTran::validate(bool commandMode) {
  if (!CovarBaseSpecTran::validate(commandMode)) return false;
  if (type != 2) return true;
  const std::string nameSentence = "Please enter a valid name for the user-specified covariance matrix.";
  if (userMatrix.empty()) {
    return refuse(commandMode, errorcode::kIllegalSpecification, "for the user-specified covariance matrix.",
                  nameSentence);
  }
  std::string upper = userMatrix;
  upper = asciiUpperCopy(upper);
  if (!namesMatrix(upper)) {
    // This error carries two texts, the name and the explanation, so it is set here and not
    // through refuse.
    if (commandMode) {
      threadErrorSetWithTexts(errorcode::kNotDefined, vstring(upper.c_str()),
                              vstring("or is an neither a Sym nor a Matrix object"));
    } else {
      ui::setStatusText(nameSentence);
    }
    return false;
  }
  if (isNA(userDfAdjust.value())) {
    return refuse(commandMode, errorcode::kIllegalSpecification, "for the d.f. adjustment.",
                  "Please enter a valid value for the d.f. adjustment.");
  }
  return true;
}

bool CovarSpecTran::dialogChanged() const {
  if (CovarBaseSpecTran::dialogChanged()) return true;
  return type == 2 && !sameText(userNamesText, userNames);
}

// Gives exactly one statistic code, since one matrix is produced; uncentered covariance is
// 0x80000002. Methods 3 and 6 have no single code here and raise an internal error.
uint32_t CovarSpecTran::statisticFlags() {
  switch (method) {
    case 0:
    case 1: return (type != 0 ? 0x2u : 0x4u) | (method == 1 ? 0x80000000u : 0u);
    case 2: return type != 0 ? 0x40u : 0x80u;
    case 4: return 0x400u;
    case 5: return 0x800u;
    default: threadErrorSet(errorcode::kInternal); return 0;
  }
}

// The base is told not to parse, so the text is read once, by this class's reader, after the tau-a
// and tau-b entries are blanked.
CovarMultiSpecTran::CovarMultiSpecTran(const std::string& arguments, std::span<const vstring> options,
                                       std::string sampleText)
    : CovarBaseSpecTran(arguments, options, 0, false, std::move(sampleText)) {
  // The analysis view offers Kendall's tau, which yields both tau-a and tau-b.
  methodNames[4].clear();
  methodNames[5].clear();
  methodKeywords[4].clear();
  methodKeywords[5].clear();
  CovarMultiSpecTran::readOptions(arguments, options);
}

void CovarMultiSpecTran::readOptions(const std::string& arguments, std::span<const vstring> options) {
  CovarBaseSpecTran::readOptions(arguments, options);
  if (threadErrorPending()) return;
  const std::string multi = valueOf(options, "MULTI");
  for (size_t i = 0; i < adjustmentKeywords.size(); ++i) {
    if (asciiEqualsNoCase(multi, adjustmentKeywords[i])) adjustment = static_cast<int32_t>(i);
  }
  const std::string format = valueOf(options, "OUTFMT");
  for (size_t i = 0; i < layoutKeywords.size(); ++i) {
    if (asciiEqualsNoCase(format, layoutKeywords[i])) layout = static_cast<int32_t>(i);
  }
  const std::string out = valueOf(options, "OUT");
  if (!out.empty()) outBase = out;
  // The column of a keyword picks the switch and its row picks the family. Columns 1 and 5 share
  // the correlation switch, which allows a second spelling.
  bool* const byPosition[6] = {&wantCov, &wantCorr, &wantSscp, &wantStat, &wantProb, &wantCorr};
  bool* const seen[4] = {&sawOrdinary, &sawRank, &sawKendall, &sawUncentered};
  ignoredWords.clear();
  for (const std::string& token : tokens(statList)) {
    bool matched = false;
    for (size_t position = 0; position < 6 && !matched; ++position) {
      for (size_t family = 0; family < 4 && !matched; ++family) {
        const std::string& keyword = statKeywords[family][position];
        if (keyword.empty() || !asciiEqualsNoCase(token, keyword)) continue;
        matched = true;
        *seen[family] = true;
        // Kendall's tau has no cross-product matrix, so this column asks for concordances and
        // discordances instead.
        if (position == 2 && family == 2) {
          wantConcDisc = true;
        } else {
          *byPosition[position] = true;
        }
      }
    }
    if (matched) continue;
    // Order matters: the word works only once an ordinary keyword has been seen. "corr cov nocov"
    // drops the covariance, but a leading "nocov" goes to the ignored words.
    if (sawOrdinary && asciiEqualsNoCase(token, "NOCOV")) {
      wantCov = false;
    } else if (sawOrdinary && (asciiEqualsNoCase(token, "NOCORR") || asciiEqualsNoCase(token, "NOCOR"))) {
      wantCorr = false;
    } else if (asciiEqualsNoCase(token, "CASES")) {
      wantCases = true;
    } else if (asciiEqualsNoCase(token, "OBS")) {
      wantObs = true;
    } else if (asciiEqualsNoCase(token, "WGTS")) {
      wantWeights = true;
    } else {
      ignoredWords.push_back(token);
    }
  }
  // With keywords from several families the first in this order wins, and validate then refuses
  // the mix. With none, the method stays as it was.
  if (sawOrdinary) {
    method = 0;
  } else if (sawRank) {
    method = 2;
  } else if (sawKendall) {
    method = 3;
  } else if (sawUncentered) {
    method = 1;
  }
  // The base read the weights before the method was known, so the frequency rule for ranks is
  // applied again.
  if (!weightText.empty() && (method == 2 || method == 3)) weightMethod = 1;
  // Layout 3 has room for one statistic only.
  if (layout == 3 && statCount() > 1) layout = 0;
}

// Counts result matrices, so concordances and discordances add two. Kendall with tau-b, both of
// these and the observations gives 1 + 2 + 1 = 4.
int32_t CovarMultiSpecTran::statCount() const {
  int32_t n = wantCov + wantCorr + wantStat + wantProb;
  if (method <= 2) n += wantSscp;
  if (method == 3 && wantConcDisc) n += 2;
  return n + wantCases + wantObs + wantWeights;
}

bool CovarMultiSpecTran::validate(bool commandMode) {
  if (!CovarBaseSpecTran::validate(commandMode)) return false;
  if (statCount() == 0) {
    const std::string detail = "No statistics specified";
    return refuse(commandMode, errorcode::kIncompleteSpecification, detail,
                  "Incomplete specification. " + detail + ".");
  }
  if (sawOrdinary + sawRank + sawKendall + sawUncentered > 1) {
    const std::string detail = "for list of statistics (keywords from different methods are not allowed)";
    return refuse(commandMode, errorcode::kIllegalSpecification, detail, "Illegal specification" + detail);
  }
  return true;
}

uint32_t CovarMultiSpecTran::statisticFlags() {
  if (threadErrorPending()) return 0;
  uint32_t flags = (wantCases ? 0x80000u : 0u) | (wantObs ? 0x20000u : 0u) | (wantWeights ? 0x40000u : 0u);
  switch (method) {
    case 0:
    case 1:
      flags |= (wantCov ? 0x2u : 0u) | (wantCorr ? 0x4u : 0u) | (wantSscp ? 0x1u : 0u) | (wantStat ? 0x8u : 0u) |
               (wantProb ? 0x10u : 0u);
      if (method == 1) flags |= 0x80000000u;
      return flags;
    case 2:
      return flags | (wantCov ? 0x40u : 0u) | (wantCorr ? 0x80u : 0u) | (wantSscp ? 0x20u : 0u) |
             (wantStat ? 0x100u : 0u) | (wantProb ? 0x200u : 0u);
    case 3:
      // For Kendall the covariance switch means tau-b and the correlation switch tau-a. Tau-b with
      // concordances and discordances gives 0x800 + 0x18000 = 0x18800.
      return flags | (wantCov ? 0x800u : 0u) | (wantCorr ? 0x400u : 0u) | (wantStat ? 0x1000u : 0u) |
             (wantProb ? 0x4000u : 0u) | (wantConcDisc ? 0x18000u : 0u);
    default: threadErrorSet(errorcode::kInternal); return 0;
  }
}

uint32_t CovarMultiSpecTran::adjustmentFlags() const {
  uint32_t flags = dfCorrect ? 4u : 0u;
  // Adjustments 1 and 2 equal their flag values and do not overlap the d.f. bit, so adding works:
  // 2 with the d.f. correction gives 6.
  if (adjustment == 1 || adjustment == 2) flags += static_cast<uint32_t>(adjustment);
  return flags;
}

}  // namespace tamrix
