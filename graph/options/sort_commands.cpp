// The observation procedures of graphs: SETOBSLABEL (the graph's own
// observation labels), and SORT with the reordering of a graph's
// observations by up to three keys over its stored 16-bit codes.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/series/fstring_array.h"
#include "data/series/series_alpha.h"
#include "graph/model/gr_series.h"
#include "graph/model/graph_layer.h"
#include "objects/page.h"
#include "graph/build/live_graph.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/options/option_tokens.h"
#include "graph/options/option_values.h"
#include "graph/pages/obs_page_rules.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/busy_cursor.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "matrix/ordering/index_sorts.h"
#include "objects/sample_range.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Relabels a graph's observations and sorts them in place. runSortCommand and sortDialog both turn
// their input into three key numbers and three orders for sortObservations, where a negative key
// means the observation labels and other keys count series from 0. That method refines one index
// vector key by key, then moves the labels and the codes of layer 0 by it. runSetObsLabelCommand
// fills the same obsLabels array that the sort carries along. Refusals are left as a pending
// thread error, which has to be checked before going on.
constexpr int32_t kNoSortKey = 1805;
constexpr int32_t kInvalidSortKey = 1806;
constexpr int32_t kKeyOutOfRange = 1807;
constexpr int32_t kCannotSort = 1808;
constexpr int32_t kTooManyToSort = 1809;
constexpr int32_t kMultipleObsLabels = 1812;
constexpr int32_t kMustBeFrozen = 1816;
constexpr int32_t kNoSeriesLabels = 1815;
// The limit binds only graphs without labels of their own: 500 observations pass and 501 are
// refused, while a graph with its own labels may have more.
constexpr int32_t kSortLimit = 500;

// Codes that order missing values after every value in both directions:
// the descending sort reverses an ascending one.
constexpr double kMissingLast = 1e9;
// Codes are 16-bit and run from 0 to 65535, so -1 lies below all of them and 1e9 above.
constexpr double kMissingFirst = -1;

// Both ends are included, so a sample from 4 to 9 counts 6 observations. A null sample counts 0.
int32_t sampleCount(const vsample* s) { return s == nullptr ? 0 : s->last() - s->first() + 1; }

// A label array alone is not enough: with bit 0x04 of scaleFlags set, the graph does not count as
// having its own labels. Without attributes the array alone decides.
bool hasOwnLabels(const Graph& g) {
  const GrAttributes* a = g.attributes();
  return g.obsLabels != nullptr && (a == nullptr || (a->scaleFlags & 0x04) == 0);
}

using obspage::isFrozenGraph;

// The graph's own labels, made from its sample's labels when it has none.
fstringArray* ensureOwnLabels(Graph& g) {
  if (hasOwnLabels(g)) return g.obsLabels.get();
  vsample* s = g.sample();
  const int32_t n = sampleCount(s);
  // An empty or null sample gives null, so callers test the result before using it.
  if (n <= 0) return nullptr;
  auto labels = std::make_unique<fstringArray>(n, 1);
  for (int32_t k = 0; k < n; ++k) (void)labels->setString(k, s->obsLabel(s->first() + k).view(), true);
  // The graph owns the array and the returned pointer is only borrowed; resetting obsLabels leaves
  // that pointer dangling.
  g.obsLabels = std::move(labels);
  return g.obsLabels.get();
}

// One pass over the runs the flags mark (the whole range on the first).
void refineByCodes(std::vector<int32_t>& idx, std::vector<uint8_t>& flags, const GrSeries& series, bool descending,
                   bool later) {
  const int32_t n = static_cast<int32_t>(idx.size());
  const std::vector<uint16_t>& codes = series.codes();
  std::vector<double> values(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    // Values are filled by observation number, not by current place in idx. A series with fewer
    // codes than the sample has observations counts as missing for the rest.
    const uint16_t c = i < static_cast<int32_t>(codes.size()) ? codes[static_cast<size_t>(i)] : kNACode;
    // For codes 12, missing, 40, the ascending pass sees 12, 1e9, 40 and gives the order 0, 2, 1.
    // The descending pass sees 12, -1, 40 and gives 2, 0, 1, so the missing one is last both
    // times.
    values[static_cast<size_t>(i)] = c == kNACode ? (descending ? kMissingFirst : kMissingLast) : c;
  }
  (void)refineGroupsByValue(n, idx.data(), flags.data(), values.data(), (later ? 0x80 : 0) | (descending ? 1 : 0));
}

// Takes the same mode bits as refineByCodes: 0x80 for a pass that refines earlier runs, 1 for
// descending. The labels must still be in their old order, because idx refers to them by
// observation number.
void refineByLabels(std::vector<int32_t>& idx, std::vector<uint8_t>& flags, const fstringArray& labels, bool descending,
                    bool later) {
  const int32_t n = static_cast<int32_t>(idx.size());
  (void)refineGroupsByText(n, idx.data(), flags.data(), labels.cellVector(), (later ? 0x80 : 0) | (descending ? 1 : 0));
}

// The series number of a sort key; -1 for the observation labels, -2 with
// the error pending.
int32_t sortKeyIndex(Graph& g, const std::string& key, bool box) {
  GraphLayer* layer = g.layer(0);
  // For a box plot the last element of the layer is not offered as a key.
  const int32_t count = layer != nullptr ? layer->elementCount - (box ? 1 : 0) : 0;
  const vstring text(key.c_str());
  // Numbers are tried before names, so a legend that reads as a number cannot be reached by its
  // text.
  if (text.isNumericText()) {
    const double n = text.toDouble();
    // Typed series numbers start at 1, and 0 means the labels. With 3 series, "2" returns 1, "0"
    // returns -1, and "4" or "1.5" is refused. The negated range test also catches NaN.
    if (!(n >= 0 && n <= count) || n != std::floor(n)) {
      threadErrorSetWithTexts(kKeyOutOfRange, text, vstring());
      return -2;
    }
    return static_cast<int32_t>(n) - 1;
  }
  std::string lower = key;
  for (char& c : lower) c = textchars::asciiLower(c);
  if (lower == "obs label" || lower == "obs labels") return -1;
  // Legends are compared without regard to ASCII case, and the first match wins when two series
  // share a text.
  if (!box && g.attributes() != nullptr) {
    for (int32_t i = 0; i < count; ++i) {
      const GrLineStyle* s = g.attributes()->lineStyle(i);
      if (s == nullptr || s->legendText.isEmpty()) continue;
      std::string legend(s->legendText.view());
      for (char& c : legend) c = textchars::asciiLower(c);
      if (legend == lower) return i;
    }
  }
  threadErrorSetWithTexts(kInvalidSortKey, text, vstring());
  return -2;
}

// The alpha series of the name in the current page; null for none.
seriesAlpha* findLabelSeries(const vstring& name) { return obspage::findObsLabelSeries(name); }

// SETOBSLABEL(SERIES) name: a frozen graph takes the series' texts as its
// labels now; another keeps the name to label by when it is rebuilt.
void setSeriesLabels(Graph& g, const vstring& arguments, bool frozen) {
  command line(arguments);
  const vstring name = line.nextToken();
  GrAttributes* a = g.attributes();
  // The name is kept in the attributes' title. An empty name clears it, and a name that matches no
  // alpha series is reported and leaves the old one. The caller must have checked that the graph
  // has attributes.
  if (!frozen) {
    if (name.isEmpty()) {
      a->title.clear();
    } else if (findLabelSeries(name) != nullptr) {
      a->title = name;
    } else {
      reportOption(grerror::kInvalidOption, name);
    }
    return;
  }
  Page* page = currentPage();
  vsample* s = g.sample();
  // The null tests come first because the later ones call through page. Once this passes, s is
  // known to be non-null for the loop below.
  const char* refusal = page == nullptr || s == nullptr ? "this graph"
                        : page->isPanel()                ? "panel workfiles"
                        : g.hasNonObsAxis()              ? "this graph"
                                                         : nullptr;
  if (refusal != nullptr) {
    threadErrorSetWithTexts(kNoSeriesLabels, vstring(refusal), vstring());
    return;
  }
  // A series of another kind makes no labels and is no error.
  const seriesAlpha* texts = findLabelSeries(name);
  if (texts == nullptr) return;
  // Without the reset, ensureOwnLabels would return the existing array instead of building one to
  // the size of the sample.
  g.obsLabels.reset();
  fstringArray* labels = ensureOwnLabels(g);
  // Cell k belongs to observation s->first() + k, since the array starts at the sample's first
  // observation.
  for (int32_t k = 0; labels != nullptr && k < labels->cellCount(); ++k) {
    (void)labels->setString(k, texts->textAt(s->first() + k), true);
  }
}

// A label number or step as typed; anything past an int32 reads as
// INT32_MAX, which is past every graph's labels, and a number below 1 (NaN
// included) as -1: no label comes before the first.
int64_t labelNumberOption(const vstring& word) {
  const double v = word.toDouble();
  // The value is capped before the cast, because converting a double beyond the integer's range is
  // undefined. Fractions are cut: "2.7" gives 2, while "0.5" is below 1 and gives -1.
  return v >= 1 ? static_cast<int64_t>(std::min(v, 2147483647.0)) : -1;
}

}  // namespace

// Returns 1 when observations moved and 0 when nothing changed or the sort could not run. A
// nonzero order means descending. The new order is worked out completely in idx before any label
// or code is touched.
int32_t Graph::sortObservations(const int32_t keys[3], const int32_t orders[3]) {
  if (threadErrorPending()) return 0;
  // The labels of a graph without its own would sort as texts ("10" before
  // "2" on an undated page): by them alone nothing moves.
  if (keys[0] == -1 && !hasOwnLabels(*this)) return 0;
  vsample* s = sample();
  const int32_t n = sampleCount(s);
  GraphLayer* layer0 = layer(0);
  if (n <= 1 || layer0 == nullptr) return 0;
  const ui::BusyCursorScope busy;
  // The graph needs its own labels before anything moves, because labels derived from the sample
  // follow position and would no longer fit the moved observations.
  fstringArray* labels = ensureOwnLabels(*this);
  if (labels == nullptr) return 0;
  if (GrAttributes* a = attributes()) a->missingValueMode = 2;

  std::vector<int32_t> idx(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) idx[static_cast<size_t>(i)] = i;
  // A nonzero flag marks the last position of a run of ties. All zeros make the whole range one
  // run, which is what the first key has to split.
  std::vector<uint8_t> flags(static_cast<size_t>(n), 0);
  for (int32_t k = 0; k < 3; ++k) {
    const bool descending = orders[k] != 0;
    if (keys[k] < 0) {
      // Key numbers at or past the layer's element count match neither branch and add no ordering.
      refineByLabels(idx, flags, *labels, descending, k > 0);
    } else if (keys[k] < layer0->elementCount) {
      refineByCodes(idx, flags, *layer0->element(keys[k]), descending, k > 0);
    }
  }
  // Ties on every key keep the order they had.
  for (int32_t start = 0; start < n;) {
    // Flags 0 0 1 1 0 1 give the runs 0 to 2, 3 alone, and 4 to 5. The n - 1 bound closes the last
    // run even if its flag is not set.
    int32_t end = start;
    while (end < n - 1 && flags[static_cast<size_t>(end)] == 0) ++end;
    // The entries of idx are the original positions, so sorting a run by them restores the order
    // the tied observations had.
    if (end > start) sortInts(end - start + 1, idx.data() + start, 0);
    start = end + 1;
  }
  bool identity = true;
  for (int32_t i = 0; i < n && identity; ++i) identity = idx[static_cast<size_t>(i)] == i;
  if (identity) return 0;

  // The labels are rewritten in place, so the old texts are copied first. With idx 2, 0, 1, cell 0
  // takes old label 2, and cell 1 then needs old label 0, which has just been overwritten.
  std::vector<std::string> oldLabels(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) oldLabels[static_cast<size_t>(i)] = std::string(labels->textAt(i));
  for (int32_t j = 0; j < n; ++j) (void)labels->setString(j, oldLabels[static_cast<size_t>(idx[static_cast<size_t>(j)])], true);
  // All elements of the layer are moved by the same idx, not only the key series; otherwise the
  // series would no longer line up with each other or with the labels.
  for (int32_t e = 0; e < layer0->elementCount; ++e) layer0->element(e)->permuteCodes(idx);
  setModifiedTime(0);
  return 1;
}

// Returns false when the sort is refused or the dialog is cancelled, and true once
// sortObservations has been called, even if the order did not change. Unlike runSortCommand, it
// shows a refusal to the user itself.
bool Graph::sortDialog() {
  if (threadErrorPending()) return false;
  const int32_t refusal = layerCount() > 1 ? kCannotSort
                          : sampleCount(sample()) > kSortLimit && !hasOwnLabels(*this) ? kTooManyToSort
                                                                                        : 0;
  if (refusal != 0) {
    threadErrorSet(refusal);
    showThreadError();
    return false;
  }
  GraphLayer* layer0 = layer(0);
  const bool labelled = obsLabels != nullptr;
  std::string keyNames = labelled ? "<Observation labels>" : "";
  const bool categorical = attributes() != nullptr && (attributes()->types[0].type & 0x500000) == 0x500000;
  // A categorical graph lists no series, which leaves the label entry as its only named key.
  for (int32_t i = 0; layer0 != nullptr && !categorical && i < layer0->elementCount; ++i) {
    if (!keyNames.empty()) keyNames += '\n';
    keyNames += "Series " + std::to_string(i + 1);
    const GrLineStyle* s = attributes() != nullptr ? attributes()->lineStyle(i) : nullptr;
    if (s != nullptr && !s->legendText.isEmpty()) keyNames += " - " + std::string(s->legendText.view());
  }
  ui::DialogRequest request;
  request.templateName = "GROUP_SORT";
  // Fields 6462 to 6464 hold the three key lists and 6465 to 6467 their orders, where index 0 is
  // ascending and 1 descending.
  for (int32_t k = 0; k < 3; ++k) {
    request.values.setText(6462 + k, keyNames);
    request.values.setNumber(6462 + k, 0);
    request.values.setText(6465 + k, "Ascending\nDescending");
    request.values.setNumber(6465 + k, 0);
  }
  for (;;) {
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (threadErrorPending() || answer.button != ui::kAnswerOk) return false;
    // The answers go back into the request so that a No to the warning reopens the dialog with the
    // user's choices intact.
    request.values = answer.values;
    if (!ui::askYesNo("Sorting cannot be undone. You may wish to freeze or copy the current graph "
                      "before applying the sort.\n\nProceed?"))
      continue;
    int32_t keys[3];
    int32_t orders[3];
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t chosen = answer.values.number(6462 + k, 0);
      // With labels listed, row 0 is the label entry and becomes -1, and row 1 becomes series 0.
      // Without them the row number is already the series number.
      keys[k] = labelled ? chosen - 1 : chosen;
      orders[k] = answer.values.number(6465 + k, 0) != 0 ? 1 : 0;
    }
    // An untouched tertiary row adds nothing.
    if (keys[0] == keys[1]) keys[2] = keys[0];
    (void)sortObservations(keys, orders);
    if (Graph* top = topGraph()) top->refreshTopGraph();
    refreshTopGraph();
    return true;
  }
}

// Reads up to three options, each an optional + or - followed by a series number, a legend text or
// the label keyword; further options are ignored. The first bad key ends the command before
// anything is sorted.
void Graph::runSortCommand(std::span<const vstring> options) {
  if (layerCount() > 1) {
    threadErrorSet(kCannotSort);
    return;
  }
  if (sampleCount(sample()) > kSortLimit && !hasOwnLabels(*this)) {
    threadErrorSet(kTooManyToSort);
    return;
  }
  const bool box = isBoxPlot();
  int32_t keys[3] = {-1, -1, -1};
  int32_t orders[3] = {0, 0, 0};
  const int32_t given = std::min(optionCount(options), 3);
  for (int32_t k = 0; k < given; ++k) {
    std::string_view text = options[static_cast<size_t>(k)].view();
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
      orders[k] = text[0] == '-' ? 1 : 0;
      text.remove_prefix(1);
    }
    // Quotes may enclose a key (a legend text with blanks); any other quote
    // is a syntax error.
    const bool enclosed = text.size() >= 2 && text.front() == '"' && text.back() == '"';
    // A start position past the end makes substr throw, so the min keeps an empty text valid here;
    // the empty key is then refused below.
    const std::string_view inner = enclosed ? text.substr(1, text.size() - 2) : text.substr(std::min<size_t>(text.size(), 1));
    if (inner.find('"') != std::string_view::npos) {
      threadErrorSet(errorcode::kSyntax);
      return;
    }
    const std::string key = unquotedOption(text);
    if (key.empty()) {
      threadErrorSet(kNoSortKey);
      return;
    }
    keys[k] = sortKeyIndex(*this, key, box);
    // sortKeyIndex has already set the error, so only the return is left.
    if (keys[k] == -2) return;
  }
  if (given < 1) {
    threadErrorSet(kNoSortKey);
    return;
  }
  // Unused slots repeat the last key given. Observations still tied on it are equal there, so a
  // repeated pass changes nothing and its order does not matter: "-2" alone becomes keys 1, 1, 1.
  for (int32_t k = given; k < 3; ++k) keys[k] = keys[given - 1];
  if (keys[0] == keys[1]) keys[2] = keys[0];
  (void)sortObservations(keys, orders);
  refreshTopGraph();
}

// Options are read in order: a starting label number, a step, then a keyword. The arguments are
// the labels themselves, except with SERIES, where they name the series, and with CLEAR, which
// does not read them.
void Graph::runSetObsLabelCommand(const vstring& arguments, std::span<const vstring> options) {
  if (attributes() == nullptr || isMultiple()) {
    threadErrorSet(kMultipleObsLabels);
    return;
  }
  refreshTopGraph();
  // In 64 bits: a slot and step as large as an int32 holds are added.
  int64_t slot = 0;
  int64_t step = 1;
  int32_t next = 0;
  const int32_t n = optionCount(options);
  if (next < n && options[static_cast<size_t>(next)].isNumericText()) {
    // Typed label numbers start at 1 and cells at 0, so "3" gives slot 2. A rejected number comes
    // back as -1 and ends below 0.
    slot = labelNumberOption(options[static_cast<size_t>(next)]) - 1;
    if (slot < 0) {
      reportOption(grerror::kInvalidOption, options[static_cast<size_t>(next)]);
      return;
    }
    ++next;
    if (next < n && options[static_cast<size_t>(next)].isNumericText()) {
      step = labelNumberOption(options[static_cast<size_t>(next)]);
      if (step < 1) {
        reportOption(grerror::kInvalidOption, options[static_cast<size_t>(next)]);
        return;
      }
      ++next;
    }
  }
  const bool frozen = isFrozenGraph(*this);
  if (next < n) {
    const vstring& word = options[static_cast<size_t>(next)];
    if (word.equalsChars("CLEAR")) {
      obsLabels.reset();
      groupLabels.reset();
      // On a graph that is not frozen, the title holds the series name kept by SERIES, so clearing
      // has to drop that as well.
      if (!frozen) attributes()->title.clear();
      setModifiedTime(0);
      return;
    }
    if (word.equalsChars("SERIES")) {
      setSeriesLabels(*this, arguments, frozen);
      setModifiedTime(0);
      return;
    }
    const bool blank = word.equalsChars("BLANK");
    const bool current = word.equalsChars("CURRENT");
    const bool numbers = word.equalsChars("OBSNUM") || word.equalsChars("OBSNUMB");
    if (!blank && !current && !numbers) {
      reportOption(grerror::kInvalidOption, word);
      return;
    }
    // BLANK, CURRENT and OBSNUM write labels into the graph at once, which is allowed only when it
    // is frozen.
    if (!frozen) {
      threadErrorSet(kMustBeFrozen);
      return;
    }
    if (current && hasOwnLabels(*this)) {
      // The labels the graph has are its current ones.
    } else {
      // The array is rebuilt from the sample, which is already the result CURRENT wants. BLANK and
      // OBSNUM overwrite it, and labels given as arguments are then written on top.
      obsLabels.reset();
      fstringArray* labels = ensureOwnLabels(*this);
      vsample* s = sample();
      for (int32_t k = 0; labels != nullptr && k < labels->cellCount(); ++k) {
        if (blank) (void)labels->setString(k, "", false);
        // Observation numbers are shown starting from 1, so a sample whose first() is 4 begins
        // with "5".
        if (numbers) (void)labels->setString(k, std::to_string(s->first() + k + 1), true);
      }
    }
  }
  command line(arguments);
  bool first = true;
  for (vstring token = line.nextToken(); !token.isEmpty() && !threadErrorPending(); token = line.nextToken()) {
    fstringArray* labels = obsLabels.get();
    if (first) {
      // A graph without its own labels starts from blanks, so cells that no argument reaches stay
      // empty instead of showing the sample's labels.
      if (!hasOwnLabels(*this)) {
        obsLabels.reset();
        labels = ensureOwnLabels(*this);
        for (int32_t k = 0; labels != nullptr && k < labels->cellCount(); ++k) (void)labels->setString(k, "", false);
      }
      if (labels == nullptr) {
        reportOption(grerror::kInvalidOption, token);
        return;
      }
      // A start past the last label is an error, but only for the first token; later tokens that
      // run off the end are dropped quietly.
      if (slot >= labels->cellCount()) {
        reportOption(grerror::kInvalidOption, vstring(std::to_string(slot + 1).c_str()));
        return;
      }
      first = false;
    }
    if (slot >= labels->cellCount()) break;
    (void)labels->setString(static_cast<int32_t>(slot), unquotedOption(token.view()), true);
    // With 5 labels, a start of 2 and a step of 2, the tokens fill cells 1 and 3; the next slot is
    // 5 and the loop ends.
    slot += step;
  }
  setModifiedTime(0);
}

}  // namespace tamrix
