// The views and procedures of numeric series: the dispatch of view codes
// (below 200) and procedure codes (from 200), the spreadsheet, the
// correlogram settings, FILL and the front end of seasonal adjustment. The
// statistics, tests, filters and graphs that the dispatch starts belong to
// other subsystems and are reached through the view entry table.

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "data/series/sample_text_without_nas.h"
#include "data/series/seas_dialog_ids.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/views/object_tables.h"
#include "data/views/view_entries.h"
#include "objects/dependency_spec.h"
#include "objects/keywords/graph_view_codes.h"
#include "objects/keywords/option_words.h"
#include "objects/keywords/series_command_codes.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "objects/view_object.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/command.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kX11CannotRun = 2005;

// Controls of the seasonal adjustment dialog: the names, the four method
// radios and the X11 settings.
constexpr int32_t kControlOutput = seasdlg::kAdjustedName;
constexpr int32_t kControlFactor = seasdlg::kFactorName;
using seasdlg::kDifference;
using seasdlg::kHolidayNever;
using seasdlg::kRatio;
using seasdlg::kSlidingSpans;
using seasdlg::kTradingNever;
using seasdlg::kX11Additive;
using seasdlg::kX11Multiplicative;
// Dialog controls of the correlogram dialog.

bool allDigits(std::string_view text) {
  // An empty text is refused, so callers can pass an accepted text to std::stoi once it is cut to
  // nine digits, which always fit an int.
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The option words that are not empty, in order.
std::vector<std::string> optionWords(std::span<const vstring> options) {
  // The words returned have at least one character, so callers read the first letter without a
  // check.
  std::vector<std::string> words;
  for (const vstring& o : options) {
    if (o.isEmpty()) continue;
    words.emplace_back(o.view());
  }
  return words;
}

// The elements of a fill list: each runs to the next comma outside quotes
// and parentheses.
std::vector<vstring> fillElements(const vstring& list) {
  std::vector<vstring> items;
  const std::string_view text = list.view();
  // A blank list gives no elements, which is different from one empty element.
  if (text.find_first_not_of(" \t") == std::string_view::npos) return items;
  int32_t depth = 0;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    // A comma is imagined after the last character to close the last element. It counts even
    // inside an open quote or parenthesis, so unfinished text is still returned.
    const char c = i < text.size() ? text[i] : ',';
    if (c == '"') quoted = !quoted;
    if (quoted && i < text.size()) continue;
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
    // For the list 1,(2,3),4 the comma inside the parentheses is skipped and three elements come
    // out. A comma at the very end adds an empty element.
    if (c != ',' || (depth > 0 && i < text.size())) continue;
    vstring item;
    item.assignView(text.substr(start, i - start));
    items.push_back(item);
    start = i + 1;
  }
  return items;
}

// Packs the request into a call record and hands it to the view entry table. The record only
// points at the series and the texts, so they must live until runViewEntry returns.
viewObject* entry(ViewEntry which, series& s, int32_t code, std::span<const vstring> options,
                  const vstring& arguments, int32_t mode = 0) {
  ViewEntryCall call;
  call.object = &s;
  call.code = code;
  call.options = options;
  call.arguments = &arguments;
  call.mode = mode;
  return runViewEntry(which, call);
}

viewObject* entry(ViewEntry which, series& s, int32_t code) {
  // Static, because the call record keeps a pointer to the arguments and needs a real object even
  // when there are none.
  static const vstring none;
  return entry(which, s, code, {}, none);
}

// The entries of the view codes that other subsystems build.
bool viewEntryOf(int32_t code, ViewEntry& which) {
  switch (code) {
    case seriescommand::kHistogram: which = ViewEntry::kHistogram; return true;
    case seriescommand::kUnitRoot: which = ViewEntry::kUnitRoot; return true;
    case seriescommand::kHodrickPrescottView: which = ViewEntry::kHodrickPrescott; return true;
    case seriescommand::kVarianceRatio: which = ViewEntry::kVarianceRatio; return true;
    case seriescommand::kSmoothingView: which = ViewEntry::kExponentialSmoothing; return true;
    case seriescommand::kOneWayTabulation: which = ViewEntry::kOneWayTabulation; return true;
    case seriescommand::kSimpleTests: which = ViewEntry::kSimpleTests; return true;
    case seriescommand::kStatsByClass: which = ViewEntry::kStatsByClass; return true;
    case seriescommand::kTestsByClass: which = ViewEntry::kTestsByClass; return true;
    case seriescommand::kProperties: which = ViewEntry::kSeriesProperties; return true;
    case seriescommand::kX12View: which = ViewEntry::kX12; return true;
    case seriescommand::kEdfTests: which = ViewEntry::kEdfTests; return true;
    case seriescommand::kStatsTable: which = ViewEntry::kSeriesStatsTable; return true;
    case seriescommand::kBdsTest: which = ViewEntry::kBdsTest; return true;
    case seriescommand::kTramoSeatsView: which = ViewEntry::kTramoSeats; return true;
    case seriescommand::kResampleView: which = ViewEntry::kResample; return true;
    case seriescommand::kBandPassView: which = ViewEntry::kBandPass; return true;
    case seriescommand::kClassifyView: which = ViewEntry::kClassify; return true;
    case seriescommand::kDistributionDataView: which = ViewEntry::kDistributionData; return true;
    case seriescommand::kMakeWhitenedView: which = ViewEntry::kMakeWhitened; return true;
    case seriescommand::kLongRunVariance: which = ViewEntry::kLongRunVariance; return true;
    case seriescommand::kInterpolateView: which = ViewEntry::kInterpolate; return true;
    case seriescommand::kObjectGraph: which = ViewEntry::kObjectGraph; return true;
    case seriescommand::kGraphPrompt: which = ViewEntry::kGraphPrompt; return true;
    default: return false;
  }
}

// The procedures that other subsystems carry out.
bool procedureEntryOf(int32_t code, ViewEntry& which) {
  switch (code) {
    case seriescommand::kUnitRoot: which = ViewEntry::kUnitRoot; return true;
    case seriescommand::kVarianceRatio: which = ViewEntry::kVarianceRatio; return true;
    case seriescommand::kOneWayTabulation: which = ViewEntry::kOneWayTabulation; return true;
    case seriescommand::kSimpleTests: which = ViewEntry::kSimpleTests; return true;
    case seriescommand::kStatsByClass: which = ViewEntry::kStatsByClass; return true;
    case seriescommand::kTestsByClass: which = ViewEntry::kTestsByClass; return true;
    case seriescommand::kEdfTests: which = ViewEntry::kEdfTests; return true;
    case seriescommand::kStatsTable: which = ViewEntry::kSeriesStatsTable; return true;
    case seriescommand::kBdsTest: which = ViewEntry::kBdsTest; return true;
    case seriescommand::kLongRunVariance: which = ViewEntry::kLongRunVariance; return true;
    case seriescommand::kSmooth: which = ViewEntry::kExponentialSmoothing; return true;
    case seriescommand::kHodrickPrescott: which = ViewEntry::kHodrickPrescott; return true;
    case seriescommand::kX12: which = ViewEntry::kX12; return true;
    case seriescommand::kTramoSeats: which = ViewEntry::kTramoSeats; return true;
    case seriescommand::kResample: which = ViewEntry::kResample; return true;
    case seriescommand::kBandPass: which = ViewEntry::kBandPass; return true;
    case seriescommand::kClassify: which = ViewEntry::kClassify; return true;
    case seriescommand::kDistributionData: which = ViewEntry::kDistributionData; return true;
    case seriescommand::kMakeWhitened: which = ViewEntry::kMakeWhitened; return true;
    case seriescommand::kInterpolate: which = ViewEntry::kInterpolate; return true;
    default: return false;
  }
}

// The default output name of the whitened series: the name (an unnamed
// expression's text made a name) cut to 30 characters, then "_w".
vstring whitenedName(const series& s) {
  std::string name(s.columnLabel(0).view());
  // The cut leaves room for the suffix: the result has at most 32 characters.
  if (name.size() > 30) name.resize(30);
  name += "_w";
  return vstring(name.c_str());
}

}  // namespace

// Says which code the series remembers after showing a view. The four views listed first are
// remembered as themselves, an object graph leaves the earlier code in place, and the graph prompt
// is remembered as the graph it leads to. Other views give 0.
int32_t series::recordedViewCode(int32_t code, int32_t last) {
  switch (code) {
    case seriescommand::kSpreadsheet:
    case seriescommand::kHistogram:
    case seriescommand::kCorrelogram:
    case seriescommand::kStatsTable: return code;
    case seriescommand::kObjectGraph: return last;
    case seriescommand::kGraphPrompt: return seriescommand::kObjectGraph;
    default: return 0;
  }
}

// Builds the view, attaches it and notes its code in the series header. A negative code means the
// view shown last. runView builds in the same way but neither attaches the view nor writes the
// header.
viewObject* series::showView(int32_t code, bool report) {
  if (threadErrorPending()) return nullptr;
  if (code < 0) code = lastViewCode();
  // Worked out before the view is built, since the object graph case needs the code of the view
  // shown before this one.
  const int32_t recorded = recordedViewCode(code, lastViewCode());
  viewObject* view = makeView(code, 1);
  view = attachView(recorded, view, nullptr, report);
  if (!threadErrorPending() && header() != nullptr) {
    // The view that attachView returned has the last word on the code; the recorded one is used
    // only when there is no view. The header keeps it in a single byte.
    header()->lastViewCode = static_cast<uint8_t>(view != nullptr ? view->viewCode() : recorded);
  }
  return view;
}

viewObject* series::runView(int32_t code, int32_t flags) {
  if (threadErrorPending()) return nullptr;
  if (code < 0) code = lastViewCode();
  return carryingCode(buildView(code, flags), code);
}

void series::recordObservationEdit(int32_t obs, std::string_view typed, const Page& page) {
  if (threadErrorPending()) return;
  const vstring at(page.structure().obsLabel(obs, false));
  // Writes the edit as a history line, such as gdp = 3.5, with the observation's label passed
  // beside it. An empty text is logged as NA, which matches how editCell stores it.
  std::string line = asciiLowerCopy(displayNameOrName().view()) + " = ";
  line += typed.empty() ? std::string_view("NA") : typed;
  recordHistory(vstring(line.c_str()), &at);
}

viewObject* series::carryingCode(viewObject* view, int32_t code) {
  // A view the series records (its statistics, its correlogram) carries its
  // code, so that a window showing it records it and builds it again when
  // the data or the sample change, whether a menu or a command built it.
  if (view != nullptr && static_cast<nobject*>(view) != this && view->viewCode() == 0 && recordedViewCode(code, 0) == code)
    view->setViewCode(code);
  return view;
}

// Handles the views that need arguments or settings of their own, then looks the rest up in the
// view entries. An unknown code gives null without setting an error here.
viewObject* series::buildView(int32_t code, int32_t /*flags*/) {
  switch (code) {
    case seriescommand::kSpreadsheet: return makeSeriesSpreadSheet(*this);
    case seriescommand::kCorrelogram: return correlogramView(nullptr, {});
    case seriescommand::kSeasonalView: return seasonalAdjust({}, vstring());
    case seriescommand::kX11View: {
      // The X11 view is the same adjustment with an X option, so both share the checks and the
      // dialog of seasonalAdjust.
      const std::array<vstring, 1> x11{vstring("X")};
      return seasonalAdjust(x11, vstring());
    }
    case seriescommand::kMakeWhitenedView: {
      const vstring name = whitenedName(*this);
      return entry(ViewEntry::kMakeWhitened, *this, code, {}, name);
    }
    default: break;
  }
  ViewEntry which{};
  if (!viewEntryOf(code, which)) return nullptr;
  return entry(which, *this, code);
}

// Stores the correlogram settings in the display bytes of the series, where they stay for later
// views. Returns true when the first option word is not a number, so that no lag count was given.
bool series::readCorrelogramOptions(std::span<const vstring> options) {
  const std::vector<std::string> words = optionWords(options);
  int32_t order = 0;
  // The first word that starts with D decides, written as D2 or D=2. Anything but digits after it
  // gives 0, and so does leaving the word out.
  for (const std::string& w : words) {
    if (w.empty() || textchars::asciiUpper(w[0]) != 'D') continue;
    const size_t eq = w.find('=');
    const std::string value = eq == std::string::npos ? w.substr(1) : w.substr(eq + 1);
    order = allDigits(value) ? std::min(std::stoi(value.substr(0, 9)), 36) : 0;
    break;
  }
  // The byte holds two settings, the lower one as the remainder by 7 and the order as the multiple
  // of 7. With a remainder of 3 and an order of 2 it becomes 17, and 17 % 7 gives the 3 back.
  setDisplayCode(2, static_cast<uint8_t>(displayCodeAt(2) % 7 + 7 * order));
  if (!words.empty() && allDigits(words[0])) {
    // Cut to nine digits so that std::stoi cannot overflow, then to 255, the most a display byte
    // can hold.
    setDisplayCode(1, static_cast<uint8_t>(std::min(std::stoi(words[0].substr(0, 9)), 255)));
    return false;
  }
  return true;
}

viewObject* series::correlogramView(const vsample* sample, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  // The dialog is wanted when no options were given or when PROMPT is among them. It is still left
  // out where the user cannot be asked, as the mode below shows.
  const bool wantDialog = promptAllowed(options.empty() ? nullptr : options.data()) &&
                          (optionWords(options).empty() || hasOptionWord(options, "PROMPT"_option));
  static const vstring none;
  ViewEntryCall call;
  call.object = this;
  call.code = seriescommand::kCorrelogram;
  call.options = options;
  call.arguments = &none;
  // The sample is the page's current one unless the caller names another;
  // the entry shows the lag dialog when asked to.
  call.mode = (sample != nullptr ? 1 : 0) | (wantDialog && ui::canAskUser() ? correlogrammode::kAsk : 0);
  return runViewEntry(ViewEntry::kCorrelogram, call);
}

// Runs a procedure or changes a setting. Codes that the series handles itself come first, then
// graph views, then the procedure entries, and what remains goes to runDefaultProc. Commands that
// only change settings return null, so a null result is not a failure by itself; the pending error
// tells.
viewObject* series::runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  if (code < 0) code = lastViewCode();
  switch (code) {
    case seriescommand::kSpreadsheet: {
      // Spreadsheet options: one bit per letter of the first four words.
      uint8_t byte = static_cast<uint8_t>(displayCodeAt(0) & ~0x08);
      const std::vector<std::string> words = optionWords(options);
      for (size_t k = 0; k < words.size() && k < 4; ++k) {
        switch (textchars::asciiUpper(words[k][0])) {
          case 'A': byte &= static_cast<uint8_t>(~0x01); break;
          case 'S': byte |= 0x01; break;
          case 'L': byte &= static_cast<uint8_t>(~0x04); break;
          case 'N': byte |= 0x04; break;
          case 'T':
          case 'W': byte |= 0x08; break;
          default: break;
        }
      }
      setDisplayCode(0, byte);
      return nullptr;
    }
    case seriescommand::kCorrelogram: {
      (void)readCorrelogramOptions(options);
      return carryingCode(correlogramView(nullptr, options), code);
    }
    case seriescommand::kSeasonal: return seasonalAdjust(options, arguments);
    case seriescommand::kX11: {
      // X11: an X in the first free option slot, so that every option the
      // user gave still counts.
      std::array<vstring, kCommandOptionSlots> withX;
      size_t used = 0;
      // One slot is always held back for the X, so the write after the loop stays inside the array
      // even when every slot was used.
      for (size_t k = 0; k < options.size() && used + 1 < withX.size(); ++k) {
        if (!options[k].isEmpty()) withX[used++] = options[k];
      }
      withX[used] = vstring("X");
      return seasonalAdjust(withX, arguments);
    }
    case seriescommand::kFill: fill(arguments, options); return nullptr;
    case seriescommand::kSetConversion: (void)setConversionText(arguments); return nullptr;
    case seriescommand::kValueMap: (void)attachValMap(arguments, true, false); return nullptr;
    // HTML is kept for programs written for earlier versions and does nothing.
    case seriescommand::kHtml: return nullptr;
    case seriescommand::kSetJustification: (void)setJustification(options, arguments); return nullptr;
    case seriescommand::kSetIndent: (void)setIndent(options, arguments); return nullptr;
    case seriescommand::kSetFormat: (void)setDisplayFormat(options, arguments); return nullptr;
    case seriescommand::kSetWidth: (void)setColumnWidth(options, arguments); return nullptr;
    case seriescommand::kSort: {
      const std::vector<std::string> words = optionWords(options);
      (void)setSortOrderText(vstring(words.empty() ? "" : words[0].c_str()));
      return nullptr;
    }
    default: break;
  }
  // Tested after the switch, so a code handled above never reaches the graph entry.
  if (graphview::isGraphView(code)) return entry(ViewEntry::kGraphView, *this, code, options, arguments);
  ViewEntry which{};
  if (procedureEntryOf(code, which)) return carryingCode(entry(which, *this, code, options, arguments), code);
  return carryingCode(runDefaultProc(code, options, arguments), code);
}

// Stores the list's numbers in successive observations of the page, or of the sample named by
// option S, from the start given by option O. Without option L the list is used once and the
// remaining observations keep their values; with it the list repeats. The options and the list are
// checked before the first value is stored.
void series::fill(const vstring& list, std::span<const vstring> options) {
  if (threadErrorPending()) return;
  if ((stateFlags() & kStateUnchangeable) != 0 || dynamic_cast<const seriesAlpha*>(this) != nullptr) {
    threadErrorSetWithTexts(kCannotBeModified, nameTempString(), vstring());
    return;
  }
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  const vstring* opts = options.data();
  const auto n = static_cast<int32_t>(options.size());
  const bool loop = hasLetterOption(optionLetter("fill", 'L'), opts, n);
  if (hasLetterOption(optionLetter("fill", 'B'), opts, n)) {
    threadErrorSet(kFillOptionNotAvailable);
    return;
  }
  const vsample* restrict = nullptr;
  if (hasLetterOption(optionLetter("fill", 'S'), opts, n)) {
    const vstring name(letterOptionValue(optionLetter("fill", 'S'), opts, n));
    // S without a name means the current sample. With a name, the sample has to exist in the page.
    if (name.isEmpty()) {
      restrict = &currentSampleOrRange(*page);
    } else {
      nobject* found = page->findObjectOfType(name, typecode::kSample, true);
      if (found == nullptr) return;
      restrict = dynamic_cast<const vsample*>(found);
    }
  }
  const int32_t count = obsCount();
  int32_t start = 0;
  if (hasLetterOption(optionLetter("fill", 'O'), opts, n)) {
    vstring date(letterOptionValue(optionLetter("fill", 'O'), opts, n));
    if (date.isEmpty()) {
      threadErrorSet(kInvalidStartingObservation);
      return;
    }
    // Reading a bound keyword writes the label back into the text only.
    auto& calendar = const_cast<vsample&>(restrict != nullptr ? * restrict : page->range());
    start = calendar.parseBoundKeyword(date, false);
    if (threadErrorPending()) {
      // The error is set again so that it names the date as the user typed it.
      threadErrorSetWithTexts(kInvalidStartingObservation, vstring(), date);
      return;
    }
    // A date that can be read may still lie outside the observations of this series.
    if (start < 0 || start >= count) {
      threadErrorSet(kInvalidMatrixIndex);
      return;
    }
  }
  const std::vector<vstring> items = fillElements(list);
  if (items.empty()) {
    threadErrorSet(kIncorrectFillCount);
    return;
  }
  size_t item = 0;
  bool listUsedUp = false;
  for (int32_t t = start; t < count; ++t) {
    // Observations outside the sample are passed over without using up an element.
    if (restrict != nullptr && !restrict->isIncluded(t)) continue;
    if (item == items.size()) {
      if (!loop) {
        listUsedUp = true;
        break;
      }
      // With option L the elements 1 and 2 over five observations give 1, 2, 1, 2, 1.
      item = 0;
    }
    // Each element is evaluated when it is stored, and again on every repeat. An error in a later
    // element therefore comes after the earlier ones have been written.
    const double value = evaluateNumber(items[item++]);
    if (threadErrorPending()) break;
    elements()[t] = value;
  }
  // Elements left over when the observations run out are an error, though the stored values
  // remain. A list that is too short is accepted, and with option L the lengths need not match at
  // all.
  if (!threadErrorPending() && !loop && !listUsedUp && item < items.size()) {
    threadErrorSet(kIncorrectFillCount);
  }
  // Whatever was stored before an error stays; the series changed either way.
  const ThreadErrorScope keep;
  notifyDependents(kUpdateChanged, true);
}

// Checks the frequency and the sample, reads the method from the options or the dialog, finds or
// makes the output series and starts the adjustment entry. No output is made before the settings
// are final, so cancelling the dialog or failing an early check leaves the page as it was.
viewObject* series::seasonalAdjust(std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  const vsample& range = page->range();
  // Only quarterly and monthly pages have a season this adjustment can handle.
  if (range.periodsPerYear() != 4 && range.periodsPerYear() != 12) {
    threadErrorSet(errorcode::kSeasonalFrequencyOnly);
    return nullptr;
  }
  // No breaks in the sample, nor inside the stretch where the series has values.
  const vsample* current = &currentSampleOrRange(*page);
  int32_t first = -1;
  int32_t last = -1;
  bool excludedSeen = false;
  for (int32_t t = std::max(current->first(), 0); t <= std::min(current->last(), obsCount() - 1); ++t) {
    if (!current->isIncluded(t)) {
      // Exclusions before the first included observation or after the last are allowed. Only an
      // included observation that follows an excluded one in the middle makes a break.
      if (first >= 0) excludedSeen = true;
      continue;
    }
    if (excludedSeen) {
      threadErrorSet(errorcode::kBreaksInSample);
      return nullptr;
    }
    if (first < 0) first = t;
    last = t;
  }
  while (first >= 0 && first <= last && isNAAt(first)) ++first;
  while (last >= first && first >= 0 && isNAAt(last)) --last;
  // The stretch has been cut at both ends to where values exist, so an NA found here lies between
  // values. With values from 5 to 10 and an NA at 7 the adjustment is refused, while NAs at 3 and
  // 4 do no harm. An empty sample leaves first at -1 and skips the loop.
  for (int32_t t = first; first >= 0 && t <= last; ++t) {
    if (isNAAt(t)) {
      threadErrorSet(errorcode::kBreaksInSample);
      return nullptr;
    }
  }

  command words(arguments);
  std::string outputName(words.nextToken().view());
  std::string factorName(words.nextToken().view());
  if (outputName.empty()) {
    // Seven characters of the name and SA: CONSUMPTION gives CONSUMPSA.
    outputName = std::string(nameTempString().view()).substr(0, 7) + "SA";
  }

  bool modeGiven = false;
  bool additive = false;
  bool x11 = false;
  int32_t mode = 0;
  // Only the first letter of a word counts, and where words exclude each other the later one wins.
  // A or M also marks the method as given, which keeps the dialog away unless PROMPT asks for it.
  for (const std::string& w : optionWords(options)) {
    switch (textchars::asciiUpper(w[0])) {
      case 'A': additive = modeGiven = true; break;
      case 'M':
        additive = false;
        modeGiven = true;
        break;
      case 'X': x11 = true; break;
      case 'S': mode |= seasonalmode::kFlagS; break;
      case 'H':
        // Each group is a field of two bits. The field is cleared before its value is set, because
        // joining 1 and 2 would give 3, which is none of the choices.
        mode = (mode & ~(3 << seasonalmode::kFirstGroupShift)) | (1 << seasonalmode::kFirstGroupShift);
        break;
      case 'I':
        mode = (mode & ~(3 << seasonalmode::kFirstGroupShift)) | (2 << seasonalmode::kFirstGroupShift);
        break;
      case 'T':
        mode = (mode & ~(3 << seasonalmode::kSecondGroupShift)) | (1 << seasonalmode::kSecondGroupShift);
        break;
      case 'Q':
        mode = (mode & ~(3 << seasonalmode::kSecondGroupShift)) | (2 << seasonalmode::kSecondGroupShift);
        break;
      case 'W': mode |= seasonalmode::kWriteOnly; break;
      case 'R': mode |= seasonalmode::kReadOnly; break;
      default: break;
    }
  }
  // "PROMPT" starts with P, which no setting uses.
  const bool wantDialog = promptAllowed(options.empty() ? nullptr : options.data()) &&
                          (!modeGiven || hasOptionWord(options, "PROMPT"_option));
  if (wantDialog && ui::canAskUser()) {
    ui::DialogRequest request;
    request.templateName = x11 ? seasdlg::kX11Template : seasdlg::kMovingAverageTemplate;
    // The dialog starts from what the options said, so a PROMPT with other options shows them
    // already marked.
    request.values.setNumber(seasdlg::kFrequency, range.periodsPerYear() == 12 ? seasdlg::kMonthlyFrequency
                                                                               : seasdlg::kQuarterlyFrequency);
    vstring shownOutput(outputName.c_str());
    vstring shownFactor(factorName.c_str());
    request.values.setText(kControlOutput, std::string(shownOutput.applyNameCase(false).view()));
    request.values.setText(kControlFactor, std::string(shownFactor.applyNameCase(false).view()));
    request.values.setNumber(kX11Multiplicative, x11 && !additive ? 1 : 0);
    request.values.setNumber(kX11Additive, x11 && additive ? 1 : 0);
    request.values.setNumber(kRatio, !x11 && !additive ? 1 : 0);
    request.values.setNumber(kDifference, !x11 && additive ? 1 : 0);
    request.values.setNumber(kSlidingSpans, (mode & seasonalmode::kFlagS) != 0 ? 1 : 0);
    const int32_t holiday = (mode >> seasonalmode::kFirstGroupShift) & 3;
    const int32_t trading = (mode >> seasonalmode::kSecondGroupShift) & 3;
    for (int32_t k = 0; k < 3; ++k) {
      // The three radios of a group must have consecutive control numbers, as the choice k is
      // added to the first of them.
      request.values.setNumber(kHolidayNever + k, holiday == k ? 1 : 0);
      request.values.setNumber(kTradingNever + k, trading == k ? 1 : 0);
    }
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    // Cancelling returns null with no error set.
    if (!answer.confirmed()) return nullptr;
    outputName = asciiUpperCopy(answer.values.text(kControlOutput));
    factorName = asciiUpperCopy(answer.values.text(kControlFactor));
    // When several method radios are marked, the last in this order wins.
    const std::pair<int32_t, std::pair<bool, bool>> methods[] = {{kX11Multiplicative, {true, false}},
                                                                 {kX11Additive, {true, true}},
                                                                 {kRatio, {false, false}},
                                                                 {kDifference, {false, true}}};
    for (const auto& [control, choice] : methods) {
      if (answer.values.number(control, 0) == 0) continue;
      x11 = choice.first;
      additive = choice.second;
    }
    // Only the fields that the dialog shows are cleared. The bits set by W and R are not on it and
    // must survive.
    mode &= ~(seasonalmode::kFlagS | (3 << seasonalmode::kFirstGroupShift) | (3 << seasonalmode::kSecondGroupShift));
    if (answer.values.number(kSlidingSpans, 0) != 0) mode |= seasonalmode::kFlagS;
    // Starts at 1 because the first radio stands for 0, which the clearing above has already set.
    for (int32_t k = 1; k < 3; ++k) {
      if (answer.values.number(kHolidayNever + k, 0) != 0) mode |= k << seasonalmode::kFirstGroupShift;
      if (answer.values.number(kTradingNever + k, 0) != 0) mode |= k << seasonalmode::kSecondGroupShift;
    }
  }
  // Needed a second time, since the user can empty the name in the dialog.
  if (outputName.empty()) outputName = std::string(nameTempString().view()).substr(0, 7) + "SA";
  // Tested after the dialog, where the method may still have changed to or from X11, and before
  // any output is made.
  if (x11 && !viewEntryInstalled(ViewEntry::kX11)) {
    // The outside X11 programs do not run on this system.
    threadErrorSet(kX11CannotRun);
    return nullptr;
  }
  if (additive) mode |= seasonalmode::kAdditive;

  // The outputs, found in the page or made there.
  std::vector<series*> made;
  // Returns the series of that name, making it when the page has none. An object of another type,
  // or an alpha series, is an error and is not replaced. New series are noted in made so that a
  // failure can remove them again.
  auto outputNamed = [&](const std::string& name) -> series* {
    nobject* found = page->findObjectOfType(vstring(name.c_str()), 0, false);
    // Finding nothing is no error here, so whatever the search reported is cleared before the
    // series is made.
    threadErrorClear();
    if (found != nullptr) {
      auto* s = dynamic_cast<series*>(found);
      if (s == nullptr || dynamic_cast<seriesAlpha*>(found) != nullptr) {
        threadErrorSetWithTexts(errorcode::kWrongType, vstring(name.c_str()), vstring());
        return nullptr;
      }
      return s;
    }
    series* s = series::constructNamed(vstring(name.c_str()), true, true, serieskind::kNumeric);
    if (s != nullptr) made.push_back(s);
    return s;
  };
  series* output = outputNamed(outputName);
  // The factor series is optional, and it is not looked for when the output already failed.
  series* factor = output != nullptr && !factorName.empty() ? outputNamed(factorName) : nullptr;
  // An output found by name can be this very series, and the adjustment must not overwrite its own
  // input.
  if (!threadErrorPending() && (output == this || factor == this))
    threadErrorSet(errorcode::kDestinationIsOriginal);
  viewObject* result = nullptr;
  if (!threadErrorPending()) {
    std::string names = outputName;
    if (!factorName.empty()) names += " " + factorName;
    // The names and the call record stay in scope until the entry returns, because the record
    // points at them.
    const vstring nameText(names.c_str());
    ViewEntryCall call;
    call.object = this;
    call.code = x11 ? 203 : 202;
    call.options = options;
    call.arguments = &nameText;
    call.mode = mode;
    result = runViewEntry(x11 ? ViewEntry::kX11 : ViewEntry::kSeasonalMovingAverage, call);
  }
  if (threadErrorPending()) {
    // On failure the view belongs to this method and is deleted here; deleting null does nothing.
    delete result;
    // Outputs made for an adjustment that did not run go again.
    const ThreadErrorScope keep;
    // Only series made by this call are removed. An output that existed before stays in the page.
    // Each is taken out of the page before it is deleted, so that the page is not left with a dead
    // pointer.
    for (series* s : made) {
      s->removeFromActivePage();
      delete s;
    }
    return nullptr;
  }
  const vstring sampleText = sampleTextWithoutNAs(*current, *this);
  // Both outputs are announced to their dependents and get the same history line, whether they
  // were made here or existed before.
  for (series* s : {output, factor}) {
    if (s == nullptr) continue;
    s->notifyDependents(kUpdateChanged, true);
    // For a multiplicative moving average of cons into consa with the factor consf, the line reads
    // cons.seas(m) consa consf.
    std::string history = std::string(displayNameOrName().view()) + "." + (x11 ? "x11" : "seas") +
                          (additive ? "(a) " : "(m) ") + outputName;
    if (!factorName.empty()) history += " " + factorName;
    vstring line(history.c_str());
    line.lowerCaseAll();
    s->recordHistory(line, &sampleText);
  }
  return result;
}

}  // namespace tamrix
