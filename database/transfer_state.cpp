/*
 * Decides how objects from another page or a database file enter the active page, and gathers what
 * went wrong on the way. Two pages are first boiled down to TransferPage records, from which the
 * ID lists, the need for conversion and the merge-by setting follow. One shared TransferState
 * carries answers, settings and failures from object to object, so a run resets it first, notes
 * failures after each object and reports them at the end. A series transfer also leans on the page
 * pair remembered from the previous series, so the order of calls affects the outcome.
 */
#include "database/transfer_state.h"

#include <algorithm>
#include <cctype>

#include "data/series/series.h"
#include "objects/nobject.h"
#include "objects/object_names.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"
#include "tabulation/conversion_methods.h"
#include "workfile/active_page.h"
#include "workfile/files/helper_workfile.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

constexpr int32_t kNotFoundError = 40;
// noteFailure clears the pending error while the count is below this limit. The 1000th failure
// stays pending, so a loop that tests for a pending error ends there.
constexpr int32_t kKeptFailureLimit = 1000;
// These two values must agree with what the kindOf callback of checkMergePairs returns; 15 is also
// compared with a series' own type code in chooseSeriesTransfer.
constexpr int32_t kAlphaKind = 15;
constexpr int32_t kNumericKind = 44;

void appendWord(std::string& list, const std::string& word) {
  if (!list.empty()) list += ' ';
  list += word;
}

bool contains(const std::vector<std::string>& list, const std::string& word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

// The characters of the pattern with every "*" replaced by the name, handed
// to `put` one by one.
template <class Put>
void forEachExpandedChar(std::string_view pattern, std::string_view name, Put&& put) {
  for (const char c : pattern) {
    if (c != '*') {
      put(c);
      continue;
    }
    // The name is copied as it stands: a "*" inside it is not expanded again.
    for (const char n : name) put(n);
  }
}

// The base file name of a failure's text ("C:\data\x.db" gives "x.db").
std::string baseName(std::string_view text) {
  const size_t cut = text.find_last_of("/\\");
  // A text without a separator comes back whole, and one that ends in a separator gives an empty
  // name. The result owns its characters, so it does not depend on the error record it was cut
  // from.
  return std::string(cut == std::string_view::npos ? text : text.substr(cut + 1));
}

}  // namespace

TransferPage transferPageOf(const workfile& page) {
  TransferPage out;
  out.holder = asHelperPage(page) != nullptr;
  out.frequency = page.range().frequency();
  const WFStructure& structure = page.structure();
  vstring cross;
  vstring date;
  structure.idSeriesNames(cross, date);
  // The cross names go in before the date names, and defaultIdLists counts on this order when it
  // drops the first entry of a dated page. Cross "firm" with date "year" gives FIRM, YEAR. Upper
  // case is needed because the lists are later compared as exact strings.
  for (const std::string& w : whitespaceWords(std::string(cross.view())))
    out.identifiers.push_back(asciiUpperCopy(w));
  for (const std::string& w : whitespaceWords(std::string(date.view())))
    out.identifiers.push_back(asciiUpperCopy(w));
  out.dateIdentifier = !date.isEmpty();
  out.plainUndated = structure.isNumberedUndated();
  // The page is captured by reference, so the TransferPage may be asked for series only while the
  // page it was made from still exists.
  out.hasSeries = [&page](const std::string& name) {
    // An object of that name that is not series-like counts as absent.
    const nobject* found = page.findObject(vstring(name.c_str()), 0, false);
    return found != nullptr && found->isSeriesLike();
  };
  return out;
}

// Tries the sources of an ID list from strongest to weakest, and each later step runs only while
// the list is still empty: both pages dated, a holder source, shared identifiers, two undated
// structures, and at last identifiers that one side alone has. Both sides get the same list, which
// may end up empty.
DefaultIdLists defaultIdLists(const TransferPage& source, const TransferPage& destination) {
  DefaultIdLists out;
  std::string list;
  const bool bothDated = source.isDated() && destination.isDated();
  if (bothDated) {
    list = "@DATE";
    // Two dated pages of frequencies 13 and 10 need conversion, two of 13 do not. For a pair with
    // an undated side the flag stays false, and so mergeByMatch is set.
    out.needsConversion = source.frequency != destination.frequency;
  }
  if (!out.needsConversion) out.mergeByMatch = true;
  out.rememberedMergeBy = (source.isDated() || destination.isDated()) ? 0 : 1;
  if (list.empty() && source.holder) list = "@DATE";
  const bool bothIds = !source.identifiers.empty() && !destination.identifiers.empty();
  if (list.empty() && bothIds) {
    const bool datedByIds = !source.isDated() && !destination.isDated() && source.dateIdentifier &&
                            destination.dateIdentifier;
    if (datedByIds) list = "@DATE";
    // A dated page leaves its first identifier out of the comparison. With an undated source
    // holding FIRM, PLANT and an undated destination holding PLANT nothing is skipped, and the
    // list becomes "PLANT", in the order of the source.
    const size_t skip = source.isDated() ? 1 : 0;
    for (size_t i = skip; i < source.identifiers.size(); ++i) {
      const std::string& id = source.identifiers[i];
      const auto& other = destination.identifiers;
      const size_t otherSkip = destination.isDated() ? 1 : 0;
      if (std::find(other.begin() + static_cast<std::ptrdiff_t>(std::min(otherSkip, other.size())), other.end(),
                    id) != other.end())
        appendWord(list, id);
    }
  }
  const bool mixed = source.isDated() != destination.isDated();
  // Both pages are undated when this applies, since a pair of dated pages already has "@DATE" and
  // a mixed pair is ruled out here.
  if (list.empty() && !mixed && !source.plainUndated && !destination.plainUndated) list = "@DATE";
  out.source = list;
  out.destination = list;
  // At least one side has no identifiers here, so at most one of the two loops below has anything
  // to go through. An identifier FIRM that the other page holds as a series goes to `common`,
  // otherwise to `running`.
  if (list.empty() && !bothIds) {
    std::string common;
    std::string running;
    for (const std::string& id : source.identifiers) {
      if (destination.hasSeries && destination.hasSeries(id))
        appendWord(common, id);
      else
        appendWord(running, id);
    }
    for (const std::string& id : destination.identifiers) {
      if (contains(whitespaceWords(common), id)) continue;
      if (source.hasSeries && source.hasSeries(id))
        appendWord(common, id);
      else
        appendWord(running, id);
    }
    // The identifiers without a counterpart are used only when none has one. The lists then still
    // name them, although the other page holds no such series.
    out.source = running;
    out.destination = running;
    if (!common.empty()) {
      out.source = common;
      out.destination = common;
    }
  }
  return out;
}

bool defaultTransferExists(const TransferPage& source, const TransferPage& destination) {
  if (source.holder) return true;
  // This test comes before the one for dated pages: two pages with several identifiers each have
  // no default transfer even when both are dated.
  if (source.identifiers.size() > 1 && destination.identifiers.size() > 1) return false;
  if (source.isDated() && destination.isDated()) return true;
  if (!source.identifiers.empty() && !destination.identifiers.empty()) {
    if (!source.isDated() && !destination.isDated() && source.dateIdentifier && destination.dateIdentifier)
      return true;
    for (const std::string& id : source.identifiers)
      if (contains(destination.identifiers, id)) return true;
    return false;
  }
  // Reached when at least one side has no identifiers and the pages are not both dated; a page
  // that is merely numbered from 1 on either side rules the default out.
  return !source.plainUndated && !destination.plainUndated;
}

bool checkMergePairs(const std::string& sourceIds, const std::string& destinationIds,
                     const std::function<int32_t(int32_t, const std::string&)>& kindOf) {
  const std::vector<std::string> from = whitespaceWords(asciiUpperCopy(sourceIds));
  const std::vector<std::string> to = whitespaceWords(asciiUpperCopy(destinationIds));
  // Blank lists are refused here, so the loop below has at least one pair.
  if (from.empty() || to.empty()) {
    threadErrorSet(kNoIdentifierSeriesError);
    return false;
  }
  // Words past the end of the shorter list are ignored.
  const size_t pairs = std::min(from.size(), to.size());
  int32_t counted = 0;
  for (size_t i = 0; i < pairs; ++i) {
    const bool fromDate = from[i] == "@DATE";
    const bool toDate = to[i] == "@DATE";
    // A pair of dates takes no index series, so it does not count towards the limit: "@DATE FIRM"
    // on both sides counts as one pair, and eight more pairs would still be needed to go over it.
    if (fromDate && toDate) continue;
    ++counted;
    const int32_t fromKind = fromDate ? kNumericKind : kindOf(0, from[i]);
    const int32_t toKind = toDate ? kNumericKind : kindOf(1, to[i]);
    // A date on one side is matched by a numeric series on the other.
    if (fromKind == 0 || toKind == 0 || fromKind != toKind) {
      threadErrorSet(errorcode::kMatchedMerge);
      return false;
    }
  }
  if (counted > kMaxMergePairs) {
    threadErrorSet(errorcode::kTooManyIndexSeries);
    return false;
  }
  return true;
}

void TransferState::reset() {
  // A pending 478 is taken off the thread before the record is replaced. The assignment then also
  // forgets lastPair, so the first series of the next run is treated as a new pair.
  flushFailures();
  const int32_t illegal = 1;
  *this = TransferState();
  illegalNameAnswer = illegal;
}

void TransferState::setStandingAnswer(bool ask) {
  // All four answers get one value, so the first object of the run meets no answer left over from
  // an earlier one.
  const int32_t answer = ask ? transfer::kYes : transfer::kNoDialog;
  currentAnswer = otherAnswer = seriesAnswer = lastAnswer = answer;
  linkFlag = ask ? 1 : 0;
}

void TransferState::setSource(workfile* page) {
  sourcePage = page;
  sourcePageName = page != nullptr ? page->path() : vstring();
  const workfile* active = activePage();
  // Both pages need a workbook of their own before the two are compared; otherwise two pages
  // without one would pass as belonging together.
  sourceInActiveWorkfile = page != nullptr && active != nullptr && page->workbookOf() != nullptr &&
                           page->workbookOf() == active->workbookOf();
}

bool TransferState::prepareNames(const nobject& object, bool ask) {
  // Kept as it stands, in the room the last name left: the destination
  // name upper-cases all it expands.
  const std::string_view name(object.name());
  sourceName.resize(name.size());
  std::copy(name.begin(), name.end(), sourceName.begin());
  // The pattern of a plain fetch, "*", is as it would be made.
  if (pattern.size() != 1 || pattern[0] != '*') {
    // A pattern without "*" would give each object of the run the same name, so it falls back to
    // "*". "X_*" is kept and becomes "x_*".
    if (pattern.find('*') == std::string::npos) pattern = "*";
    textchars::asciiLowerInPlace(pattern);
  }
  // The answer given for the previous object carries over, which is how a skip or a cancel holds
  // for the objects after it.
  currentAnswer = lastAnswer;
  if (currentAnswer != transfer::kNoDialog && currentAnswer != ui::kAnswerYesToAll && ask &&
      !commandProcessorState().programRunning) {
    // The rename dialog belongs to the paste-special dialogs, which take
    // their defaults until they exist: "OK" with the pattern unchanged.
    lastAnswer = currentAnswer = transfer::kYes;
  }
  return currentAnswer != transfer::kCancelAll && currentAnswer != transfer::kSkip;
}

const vstring& TransferState::destinationName(bool sourceNameIsLegal) {
  // Written upper-cased straight into the one string it is returned in,
  // whose block the names of the objects that follow take in turn.
  vstring& out = destinationText;
  const std::string_view from = pattern.empty() ? std::string_view("*") : std::string_view(pattern);
  // The pattern "*" gives the source name itself, upper-cased: a legal
  // object name (in capitals, as every legal name is) gives itself again.
  const bool itself = from == "*";
  size_t length = itself ? sourceName.size() : 0;
  // The first pass only counts and the second writes, so the string is sized once. Pattern "x_*"
  // with the source name "gdp" counts 5 characters and gives "X_GDP".
  if (!itself) forEachExpandedChar(from, sourceName, [&length](char /*c*/) { ++length; });
  if (length > 0 && length < static_cast<size_t>(kStringTooLarge)) {
    char* area = out.reserve(static_cast<int32_t>(length));
    if (area == nullptr) return out.clear();
    forEachExpandedChar(from, sourceName, [&area](char c) { *area++ = textchars::asciiUpper(c); });
    *area = '\0';
  } else {
    out.clear();
  }
  // The check is left out only for a non-empty name taken over unchanged by "*". With any other
  // pattern the added characters can make even a legal source name illegal or too long.
  if (!(itself && sourceNameIsLegal && length > 0) && isValidObjectName(out, true) != 0) return out.clear();
  return out;
}

bool TransferState::confirmReplace(const nobject& existing, const vstring& name, bool mergeAllowed) {
  if (!existing.isChangeable()) {
    threadErrorSetWithTexts(errorcode::kCannotOverwrite, name, vstring());
    if (!commandProcessorState().programRunning) showThreadError();
    return false;
  }
  // These modes hold for the rest of the run, so no further question is asked.
  if (mode == transfer::kReplaceAll || mode == transfer::kMerge || mode == transfer::kUpdate) return true;
  if (commandProcessorState().programRunning) {
    // A running program cannot stop for a question, so the first clash settles the mode for the
    // objects that follow as well.
    mode = transfer::kReplaceAll;
    return true;
  }
  const bool makesLink = fromDatabase && !databaseLinkName.isEmpty() && linkFlag > 0;
  const std::string text = std::string(name.view()) + " already exists in the workfile.";
  const bool overwriteOnly = !mergeAllowed || makesLink;
  const int32_t answer = ui::messageBox(overwriteOnly ? "DB_OverwriteAll" : "DB_OverwriteMergeAll", text);
  // The answer becomes the mode. A plain yes (6) is not among the standing modes above, so the
  // next clash asks again, while kMerge (161) holds from here on. An answer of 2 equals
  // kCancelled, on which mergeTsdFile ends its loop.
  mode = answer;
  return answer == transfer::kYes || answer == ui::kAnswerYesToAll || answer == transfer::kMerge ||
         answer == transfer::kMergeAnswer;
}

bool TransferState::chooseSeriesTransfer(const series& s, const workfile& source, const workfile& destination) {
  (void)prepareNames(s, false);
  const bool alpha = s.typeCode() == kAlphaKind;
  currentAnswer = alpha ? otherAnswer : seriesAnswer;
  mergeBy = alpha ? 1 : seriesMergeBy;
  const bool databaseLink = fromDatabase && !databaseLinkName.isEmpty() && linkFlag > 0;
  // Once cleared, the flag stays 0 for the following series too, until setStandingAnswer or a
  // caller sets it again.
  if (!(databaseLink || (sourceInActiveWorkfile && currentAnswer != transfer::kNoDialog))) linkFlag = 0;
  // A holder page has a default transfer to every page: the pages are
  // looked at again only when the pair changes.
  const PagePair pair{&source, &destination, source.range().frequency(), destination.range().frequency(),
                      asHelperPage(source) != nullptr};
  const bool newPair = !pair.isSamePairAs(lastPair);
  const bool holder = pair.sourceIsHolder;
  // The pages are looked at only when asked: a holder's pair, once.
  const bool defaultExists = newPair || !holder ? lookAtPages(source, destination, alpha, newPair) : true;
  // The order of these two lines matters. A holder source of frequency 13 going to a page of
  // frequency 10 first gets merge-by 0, and an alpha series is then put back to 1, while a numeric
  // one stays at 0.
  if (sourceIds.empty() || destinationIds.empty() || holder) mergeBy = 0;
  if (needsConversion && alpha) mergeBy = 1;
  contraction = alpha ? alphaContraction : seriesContraction;
  if (currentAnswer == transfer::kNoDialog && !holder && !defaultExists) {
    ui::beep();
    ui::setStatusText("No default paste available - Calling Paste Special");
    currentAnswer = transfer::kYes;
  }
  if (currentAnswer != transfer::kNoDialog && currentAnswer != ui::kAnswerYesToAll) {
    // The paste-special dialog takes its defaults until it exists: the
    // settings worked out above, as in a program.
    currentAnswer = transfer::kYes;
  }
  // Stored only after newPair has been worked out and used; stored earlier, no pair would look new
  // and the settings of the last pages would be kept.
  lastPair = pair;
  if (alpha) {
    if (contraction == 11 || (contraction >= 13 && contraction <= 16)) alphaContraction = contraction;
  } else {
    // The next series of the same pair starts from these values, as lookAtPages sets them only for
    // a new pair.
    seriesMergeBy = mergeBy;
    seriesContraction = contraction;
  }
  return true;
}

bool TransferState::lookAtPages(const workfile& source, const workfile& destination, bool alpha, bool newPair) {
  const TransferPage from = transferPageOf(source);
  const TransferPage to = transferPageOf(destination);
  // For a pair already seen, the settings stay as the last series left them and only the question
  // of a default transfer is answered again.
  if (newPair) {
    const DefaultIdLists ids = defaultIdLists(from, to);
    sourceIds = ids.source;
    destinationIds = ids.destination;
    needsConversion = ids.needsConversion;
    seriesMergeBy = ids.rememberedMergeBy;
    // The later steps may override this. Two dated pages of frequency 13 with one identifier each
    // get 1 here, then the remembered 0, and nothing below raises it again. A pair with an undated
    // side always ends at 1.
    if (ids.mergeByMatch) mergeBy = 1;
    if (alpha) {
      mergeBy = 1;
    } else if (from.identifiers.size() > 1 && from.frequency == to.frequency) {
      mergeBy = 1;
    } else if (seriesMergeBy >= 0) {
      mergeBy = seriesMergeBy;
    }
    const bool manyIds = from.identifiers.size() > 1 && to.identifiers.size() > 1;
    const bool bothTwo = from.identifiers.size() == 2 && to.identifiers.size() == 2;
    if (!(from.isDated() && to.isDated()) || (manyIds && !bothTwo)) mergeBy = 1;
  }
  return defaultTransferExists(from, to);
}

void TransferState::flushFailures() {
  if (currentThreadErrorCode() != kObjectsNotFoundError) return;
  ThreadErrorRecord& record = threadErrorRecord();
  // The subject of a 478 holds the number of objects as text and the detail their names, the form
  // reportFailures writes. Subject "3" adds three; a text without a number still counts as one.
  failureCount += std::max(1, std::atoi(std::string(record.subject.view()).c_str()));
  appendWord(failureNames, std::string(record.detail.view()));
  failureCode = kObjectsNotFoundError;
  threadErrorClear();
}

void TransferState::noteFailure() {
  const int32_t code = currentThreadErrorCode();
  if (code == kObjectsNotFoundError) {
    flushFailures();
    return;
  }
  // Other errors are left pending, so the caller sees them and can stop.
  if (code != kNotFoundError && code != errorcode::kNotFound) return;
  ThreadErrorRecord& record = threadErrorRecord();
  ++failureCount;
  // Code and texts are copied while the error still stands, because `record` refers to the
  // thread's own record, which is cleared below.
  failureCode = code;
  failureSubject = record.subject;
  failureDetail = record.detail;
  const std::string name = baseName(!record.subject.isEmpty() ? record.subject.view() : record.detail.view());
  if (failureCount < kKeptFailureLimit) threadErrorClear();
  appendWord(failureNames, name);
  ui::setStatusText(name + " not found");
}

void TransferState::reportFailures() {
  const bool linkFailed = linkFailure;
  linkFailure = false;
  if (failureCount == 0) {
    if (linkFailed) threadErrorSet(kServerLinkError);
    return;
  }
  // Only one error can be pending, so the link failure is shown at once and cleared to make room
  // for the collected failures.
  if (linkFailed) {
    threadErrorSet(kServerLinkError);
    showThreadError();
    threadErrorClear();
  }
  // A single failure is reported with its own code and texts. One that came in through
  // flushFailures has no subject or detail stored, so even a count of 1 takes the general form
  // with the count and the names.
  if (failureCount == 1 && failureCode != kObjectsNotFoundError) {
    threadErrorSetWithTexts(failureCode, failureSubject, failureDetail);
  } else {
    std::string names = failureNames;
    while (!names.empty() && names.back() == ' ') names.pop_back();
    threadErrorSetWithTexts(kObjectsNotFoundError, vstring(std::to_string(failureCount).c_str()),
                            vstring(names.c_str()));
  }
  clearFailures();
}

void TransferState::clearFailures() {
  failureCount = 0;
  failureCode = 0;
  failureSubject = vstring();
  failureDetail = vstring();
  failureNames.clear();
}

TransferState& transferState() {
  // Made at the first call and shared by all callers, so two runs cannot be interleaved.
  static TransferState state;
  return state;
}

// A result of 0 means either that no option was given or that one was refused; the pending error
// tells the two apart.
int16_t parseConversionOption(const std::vector<std::string>& options) {
  for (const std::string& option : options) {
    if (option.size() < 2 || textchars::asciiUpper(option[0]) != 'C' || option[1] != '=')
      continue;
    int16_t code = 0;
    const std::string value = option.substr(2);
    // A word of the conversion methods that a code stands for reads as that
    // code ("C=SUM" is the sum, not the letters S, U and M); a word that no
    // code stands for (MEDIAN) is refused like a bad letter.
    if (value.size() > 2) {
      if (const ConversionMethod* word = conversionMethodOfWord(value)) {
        if (word->conversion != 0) return word->conversion;
        threadErrorSetWithTexts(errorcode::kInvalidConversionOption, vstring(),
                                vstring(("C=" + value).c_str()));
        return 0;
      }
    }
    if (!parseConversionLetters(vstring(value.c_str()), code)) {
      threadErrorClear();
      threadErrorSetWithTexts(errorcode::kInvalidConversionOption, vstring(),
                              vstring(("C=" + value).c_str()));
      return 0;
    }
    // An empty "C=" that yields code 0 does not end the search: later options are still read, and
    // then the plain words.
    if (code != 0) return code;
  }
  int16_t code = 0;
  const size_t first = std::min<size_t>(options.size(), 4);
  // There is no early exit, so the last matching word wins: SUM followed by FIRST gives 3. A fifth
  // option is not looked at.
  for (size_t i = 0; i < first; ++i) {
    const std::string word = asciiUpperCopy(options[i]);
    if (word == "A" || word == "AVERAGE") code = 1;
    if (word == "S" || word == "SUM") code = 2;
    if (word == "F" || word == "FIRST") code = 3;
    if (word == "L" || word == "LAST") code = 4;
  }
  return code;
}

}  // namespace tamrix
