// The conditional covariances of a System estimated by multivariate ARCH:
// the GARCH view (a graph, a table or a spreadsheet of covariances,
// correlations, variances or standard deviations), MAKEGARCH (a group of
// series, or a matrix at one date) and the likelihood contributions.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "estimation/system/sys_garch_dialog.h"
#include "estimation/system/sys_handler.h"
#include "estimation/system/sys_make_options.h"
#include "estimation/system/system.h"
#include "estimation/system/system_estimate_bracket.h"
#include "lang/solve/system_views.h"
#include "objects/date_structure.h"
#include "objects/object_names.h"
#include "objects/object_view_services.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

constexpr int32_t kCorrelationChoiceError = 1427;
constexpr int32_t kNoVariableError = 1428;
constexpr int32_t kDateOutsideError = 98;
constexpr double kEstimate = -9.0;

// Splits on runs of blanks and tabs, so leading, trailing and doubled separators give no empty
// words, and an empty text gives an empty vector. The min turns the npos of a last word with
// nothing after it into the text's size.
std::vector<std::string> garchWordsOf(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while ((at = text.find_first_not_of(" \t", at)) != std::string::npos) {
    const size_t end = std::min(text.find_first_of(" \t", at), text.size());
    out.push_back(text.substr(at, end - at));
    at = end;
  }
  return out;
}

// Pads to two digits only: 3 gives "03", 12 stays "12", and 100 keeps its three digits.
std::string twoDigits(int32_t i) { return (i < 10 ? "0" : "") + std::to_string(i); }

// Index of element (i, j) in a symmetric n x n matrix stored as its lower triangle, column after
// column. The swap makes (i, j) and (j, i) the same cell, so callers need not order their
// arguments. With n = 3 the cells (0,0), (1,0), (2,0), (1,1), (2,1), (2,2) get 0 to 5; for example
// (2,1) is 1*3 + 2 - 1 = 4.
int32_t packedAt(int32_t i, int32_t j, int32_t n) {
  if (i < j) std::swap(i, j);
  return j * n + i - j * (j + 1) / 2;
}

const char* kindWord(int32_t displayKind) {
  switch (displayKind) {
    case 1: return "Correlation";
    case 2: return "Variance";
    case 3: return "Standard Deviation";
    default: return "Covariance";
  }
}

// The title of the conditional views: "Conditional " and the kind's word.
std::string conditionalTitle(int32_t displayKind) { return std::string("Conditional ") + kindWord(displayKind); }

// One member of the series list: selected equations a <= b (positions in
// the selection).
struct Member {
  int32_t a;
  int32_t b;
};

// The conditional moments of the selected equations along the estimation
// sample, as the record asks: correlations off the diagonal with elements 1
// (the diagonal keeps the variances), standard deviations on it with scale 1.
struct Moments {
  // Row k is the k-th row of the path as the handler delivers it, not a page observation. Callers
  // translate an observation through positionOf first.
  std::vector<double> path;  // T x m, packed over all equations
  int32_t m = 0;
  // This is the number of equations in the whole system, not in the selection, because the packing
  // covers all of them. With 4 equations m is 10 even when only two are selected.
  int32_t equations = 0;
  std::vector<int32_t> selected;

  // Does no range check: k must be a row of the path, and a and b must be below the size of the
  // selection.
  double covariance(int32_t k, int32_t a, int32_t b) const {
    return path[static_cast<size_t>(k) * m + packedAt(selected[a], selected[b], equations)];
  }
  // The correlation is always built from raw covariances, so scale 1 does not disturb it. With
  // variances 4 and 9 and covariance 3, the off-diagonal value is 3 / sqrt(36) = 0.5, while the
  // diagonal still gives 4, or 2 under scale 1.
  double value(int32_t k, int32_t a, int32_t b, const MakeGarchOptions& o) const {
    const double h = covariance(k, a, b);
    if (a == b) return o.scale == 1 ? std::sqrt(h) : h;
    if (o.elements == 1) return h / std::sqrt(covariance(k, a, a) * covariance(k, b, b));
    return h;
  }
};

}  // namespace

// Checks the estimate, settles the options, turns the variable words into equation positions,
// fetches the moments and hands over to one of four builders. The make forms place their objects
// themselves and return null, so a null result alone does not mean failure; the pending thread
// error tells the two apart.
viewObject* System::conditionalCovariance(const std::string& arguments, std::span<const vstring> words, bool make) {
  if (threadErrorPending()) return nullptr;
  if (estimated == 0) {
    threadErrorSetWithTexts(kSystemNotEstimatedError, vstring("System"), vstring());
    return nullptr;
  }
  if (method != sysmethod::kARCH) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  EstimateBracket bracket(*this, true);
  if (threadErrorPending() || handler == nullptr) return nullptr;
  SysHandler& h = *handler;
  // This is a reference to a record that keeps its values between calls. Each change below
  // therefore also affects the next view that is asked for without options.
  MakeGarchOptions& o = makeGarchOptions();
  std::string remembered;
  o.systemNameText(remembered);
  const std::string own(name());
  // The record is reused only when it was last filled for this System, compared without regard to
  // case, and for the same form. Switching from the view to the make form starts again from the
  // defaults, even on the same System.
  if (remembered.empty() || !asciiEqualsNoCase(remembered, own) || o.generate != (make ? 1 : 0)) {
    // Another System, or the other form: the choices start from the defaults.
    o.reset();
    if (!o.setContext(h.sampleTextOf(), equationCount, equationNames, vstring(own.c_str()))) return nullptr;
  }
  o.generate = make ? 1 : 0;
  if (make && o.listForm != 0) {
    o.listForm = 0;
    o.graphForm = 1;
  }
  // Every failure after this point goes through here. With the stored name cleared, the next call
  // finds no remembered System and resets the record, so half-applied choices are not carried
  // over.
  auto fail = [&o]() {
    o.clearSystemName();
    return nullptr;
  };
  // A command without option words keeps the record's choices.
  const bool hasOptions =
      std::any_of(words.begin(), words.end(), [](const vstring& w) { return !isBlankText(w.view(), BlankSet::kSpaceTab); });
  if (hasOptions && !o.parseOptions(words)) return fail();
  // The reset of the parse forgets whose choices the record holds; they
  // are this System's, so that a later view without options keeps them.
  if (hasOptions) o.systemName = vstring(own.c_str());
  // The make form has no list output: LIST among its words makes the group
  // of series, as the graph choice does.
  if (make && o.listForm != 0) {
    o.listForm = 0;
    o.graphForm = 1;
  }
  // Variables given as an argument are applied after the option words, so they replace whatever
  // selection the record held. A blank argument leaves that selection alone.
  if (!std::string(trimmedView(arguments, BlankSet::kSpaceTab)).empty() && !o.setVariables(arguments)) return fail();
  const std::vector<vstring> slots = paddedOptionSlots(words);
  // The dialog opens on the choices already parsed, and its answer overwrites them. Cancelling and
  // an answer that cannot be read both end the call through fail.
  if (promptAllowed(slots.data()) && ui::canAskUser()) {
    ui::DialogRequest request;
    request.templateName = sysgarchdlg::kTemplate;
    writeGarchDialogValues(o, request.values);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed() || !readGarchDialogValues(answer.values, o)) return fail();
    o.systemName = vstring(own.c_str());
  }
  Page* page = currentPage();
  if (page == nullptr) return fail();
  // The sample text is tested here, before the handler computes anything. The table builder parses
  // the same text again and relies on at least one included observation.
  sample shown(page, -1, nullptr);
  shown.setFromText(vstring(o.sampleText.c_str()), 0, false);
  if (threadErrorPending()) return fail();
  if (shown.includedCount() == 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return fail();
  }
  // Elements 2 keeps only the diagonal and scale 2 drops it, so together nothing would remain to
  // show. The call ends with a null result and sets no error of its own here.
  if (o.elements == 2 && o.scale == 2) return fail();
  // The selected equations, by the words of the variables text.
  const std::vector<std::string> names = garchWordsOf(equationNames);
  Moments moments;
  // The selection keeps the order of the variables text, and a repeated word counts once. With
  // equations "y x z", the text "Z y z" gives positions 2, 0. This order then decides rows, labels
  // and the numbers in generated names.
  for (const std::string& w : garchWordsOf(o.variablesText)) {
    bool found = false;
    for (size_t e = 0; e < names.size(); ++e) {
      if (!asciiEqualsNoCase(w, names[e])) continue;
      found = true;
      if (std::find(moments.selected.begin(), moments.selected.end(), static_cast<int32_t>(e)) ==
          moments.selected.end())
        moments.selected.push_back(static_cast<int32_t>(e));
    }
    if (!found) {
      // On an unknown word the context is set again before failing, so the record does not keep
      // the variables text that was refused. The same is done for the two selection errors below.
      threadErrorSetWithTexts(errorcode::kIsNotA, vstring(("variable " + asciiUpperCopy(w)).c_str()),
                              vstring(("endogenous variable of " + own).c_str()));
      (void)o.setContext(h.sampleTextOf(), equationCount, equationNames, vstring(own.c_str()));
      return fail();
    }
  }
  const auto n = static_cast<int32_t>(moments.selected.size());
  // A correlation needs two different equations, so a single one is refused whether correlations
  // were asked for through the elements or through the display kind.
  if (n == 1 && (o.elements == 1 || o.displayKind == 1)) {
    threadErrorSetWithTexts(kCorrelationChoiceError, vstring(), vstring("for the options chosen"));
    (void)o.setContext(h.sampleTextOf(), equationCount, equationNames, vstring(own.c_str()));
    return fail();
  }
  if (n == 0) {
    threadErrorSetWithTexts(kNoVariableError, vstring(), vstring("at least one valid endogenous variable"));
    (void)o.setContext(h.sampleTextOf(), equationCount, equationNames, vstring(own.c_str()));
    return fail();
  }
  std::vector<double> presample;
  std::vector<double> residualPath;
  // The short-circuit keeps the order: the views are prepared first, and the path and the
  // presample are read only if that worked. The path lands directly in moments, from where the
  // builders receive it.
  if (!h.prepareArchViews() || !h.archPath(residualPath, moments.path) || !h.archPresample(presample)) return fail();
  moments.equations = equationCount;
  moments.m = equationCount * (equationCount + 1) / 2;
  viewObject* result = nullptr;
  if (!make && o.graphForm != 0) {
    result = conditionalGraph(h, o, moments.selected, moments.path);
  } else if (!make) {
    result = conditionalTable(h, o, moments.selected, moments.path, presample);
  } else if (o.graphForm != 0) {
    makeConditionalGroup(h, o, moments.selected, moments.path);
  } else {
    makeConditionalMatrix(h, o, moments.selected, moments.path, presample);
  }
  // A builder may return an object and still leave an error pending. The object belongs to this
  // method until it is returned, so it is deleted here.
  if (threadErrorPending()) {
    delete result;
    return fail();
  }
  return result;
}

// Builds a temporary group with one series per graph and passes it to the graph builder. The
// series cover the whole page range, with NA wherever the estimation has no row.
viewObject* System::conditionalGraph(SysHandler& h, const MakeGarchOptions& o, const std::vector<int32_t>& selected,
                                     const std::vector<double>& path) {
  // One unnamed series per member graph, in the lower triangle by rows: row
  // r holds the off-diagonal members (c, r) for c < r, then the diagonal r.
  const auto n = static_cast<int32_t>(selected.size());
  const bool diagonalOnly = o.displayKind == 2 || o.displayKind == 3;
  // For three equations the order is (0,0), (0,1), (1,1), (0,2), (1,2), (2,2). For variances and
  // standard deviations only the three diagonal members remain.
  std::vector<Member> members;
  for (int32_t r = 0; r < n; ++r) {
    if (!diagonalOnly)
      for (int32_t c = 0; c < r; ++c) members.push_back({c, r});
    members.push_back({r, r});
  }
  Moments moments;
  moments.path = path;
  moments.equations = equationCount;
  moments.m = equationCount * (equationCount + 1) / 2;
  moments.selected = selected;
  const std::vector<std::string> names = garchWordsOf(equationNames);
  auto nameOf = [&](int32_t a) { return names[static_cast<size_t>(selected[static_cast<size_t>(a)])]; };
  series_list group(static_cast<int32_t>(members.size()) + 1);
  group.addEmptySeries(static_cast<int32_t>(members.size()));
  if (threadErrorPending()) return nullptr;
  for (size_t i = 0; i < members.size(); ++i) {
    auto* target = dynamic_cast<series*>(group.memberAt(static_cast<int32_t>(i)));
    if (target == nullptr) continue;
    const Member& member = members[i];
    // Correlations blank the diagonal member graphs.
    const bool blank = member.a == member.b && o.scale == 2;
    for (int32_t t = 0; t < target->obsCount(); ++t) {
      // positionOf translates a page observation to its row in the path, a negative value meaning
      // no row. The size test covers observations beyond the end of the map.
      const int32_t k = t < static_cast<int32_t>(h.positionOf.size()) ? h.positionOf[static_cast<size_t>(t)] : -1;
      target->elements()[t] = k < 0 || blank ? NA : moments.value(k, member.a, member.b, o);
    }
    std::string label;
    if (member.a == member.b)
      label = (o.scale == 1 ? (diagonalOnly ? "Std( " : "Stdev(") : "Var(") + nameOf(member.a) + ")";
    else
      label = std::string(o.elements == 1 ? "Cor(" : "Cov(") + nameOf(member.a) + "," + nameOf(member.b) + ")";
    target->setDisplayName(vstring(label.c_str()));
  }
  // The graph library builds the member graphs from the series and their
  // display names.
  const std::string title = conditionalTitle(o.displayKind);
  viewObject* graph = systemMultipleGraphFor(&group, title.c_str());
  if (threadErrorPending()) {
    delete graph;
    return nullptr;
  }
  return graph;
}

// Gives either a spreadsheet of series, when the list form is set, or a table with one n x n block
// per included observation. Only the table can show the presample matrix.
viewObject* System::conditionalTable(SysHandler& h, const MakeGarchOptions& o, const std::vector<int32_t>& selected,
                                     const std::vector<double>& path, const std::vector<double>& presample) {
  const auto n = static_cast<int32_t>(selected.size());
  const std::string title = conditionalTitle(o.displayKind);
  Page* page = currentPage();
  sample shown(page, -1, nullptr);
  shown.setFromText(vstring(o.sampleText.c_str()), 0, false);
  if (threadErrorPending()) return nullptr;
  if (o.listForm != 0) {
    // The series list in the order the record asks (variances first for a
    // list of correlations, whose variances then leave it), labelled as
    // the moments they hold; the spreadsheet belongs to the table windows'
    // builder.
    const bool variancesFirst = o.elements == 1 || o.groupVariances != 0;
    std::vector<Member> members;
    // For three equations with variances first, the order is (0,0), (1,1), (2,2), (0,1), (0,2),
    // (1,2); correlations keep just the last three. Elements 2 stops after the diagonal. The other
    // branch goes by rows: (0,0), (0,1), (0,2), (1,1), (1,2), (2,2).
    if (variancesFirst || o.elements == 2) {
      if (o.elements != 1)
        for (int32_t r = 0; r < n; ++r) members.push_back({r, r});
      for (int32_t r = 0; r < n && o.elements != 2; ++r)
        for (int32_t c = r + 1; c < n; ++c) members.push_back({r, c});
    } else {
      for (int32_t r = 0; r < n; ++r) {
        members.push_back({r, r});
        for (int32_t c = r + 1; c < n; ++c) members.push_back({r, c});
      }
    }
    Moments moments;
    moments.path = path;
    moments.equations = equationCount;
    moments.m = equationCount * (equationCount + 1) / 2;
    moments.selected = selected;
    const std::vector<std::string> names = garchWordsOf(equationNames);
    auto nameOf = [&](int32_t a) { return names[static_cast<size_t>(selected[static_cast<size_t>(a)])]; };
    auto group = std::make_unique<series_list>(static_cast<int32_t>(members.size()) + 1);
    group->addEmptySeries(static_cast<int32_t>(members.size()));
    if (threadErrorPending()) return nullptr;
    for (size_t i = 0; i < members.size(); ++i) {
      auto* target = dynamic_cast<series*>(group->memberAt(static_cast<int32_t>(i)));
      if (target == nullptr) continue;
      const Member& member = members[i];
      for (int32_t t = 0; t < target->obsCount(); ++t) {
        const int32_t k = t < static_cast<int32_t>(h.positionOf.size()) ? h.positionOf[static_cast<size_t>(t)] : -1;
        // Two conditions must hold for a value: the observation has a row in the path and it lies
        // in the sample being shown. Everything else is NA.
        target->elements()[t] = k < 0 || !shown.isIncluded(t) ? NA : moments.value(k, member.a, member.b, o);
      }
      const std::string label =
          member.a == member.b
              ? (o.scale == 1 ? "Std(" : "Var(") + nameOf(member.a) + ")"
              : std::string(o.elements == 1 ? "Cor(" : "Cov(") + nameOf(member.a) + "," + nameOf(member.b) + ")";
      // The sheet heads its columns with the members' texts.
      target->setDisplayName(vstring(label.c_str()));
      group->setMemberText(static_cast<int32_t>(i), vstring(label.c_str()));
      group->setMemberLabel(static_cast<int32_t>(i), vstring(label.c_str()));
    }
    return systemGroupSheetFor(group.get(), title.c_str(), &shown);
  }
  const std::vector<std::string> names = garchWordsOf(equationNames);
  const int32_t m = equationCount * (equationCount + 1) / 2;
  const int32_t p = o.includePresample != 0 ? 1 : 0;
  const int32_t T = shown.includedCount();
  auto table = std::make_unique<DenseTable>();
  // Four heading rows come first, then n + 2 rows per block: the header, n equations and one
  // blank. Two equations, 100 observations and a presample give 101 * 4 + 4 = 408 rows. This must
  // agree with the step by which block advances the row.
  table->constructSized(n + 1, (p + T) * (n + 2) + 4, 120, false);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 150);
  auto text = [&](int32_t c, int32_t r, const std::string& s, uint32_t justification) {
    table->isValidCell(c, r, false);
    table->setText(c, r, vstring(s.c_str()), justification);
  };
  text(0, 0, "System: " + std::string(name()), 0);
  text(0, 1, title, 0);
  text(0, 2, "Sample: " + std::string(trimmedView(o.sampleText, BlankSet::kSpaceTab)), 0);
  table->isValidCell(0, 3, false);
  table->showRow(3);
  int32_t row = 4;
  // One block: a header row of the selected names, one row per equation.
  auto block = [&](const std::string& label, const std::vector<double>& cells) {
    text(0, row, label, 0);
    for (int32_t j = 0; j < n; ++j)
      text(j + 1, row, names[static_cast<size_t>(selected[static_cast<size_t>(j)])], 2);
    (void)table->setRangeBorders(0, row, n, row, 0x4000, 0, false);
    (void)table->setRangeBorders(0, row, 0, row + n, 128, 0, false);
    for (int32_t k = 0; k < n; ++k) {
      text(0, row + 1 + k, names[static_cast<size_t>(selected[static_cast<size_t>(k)])], 4);
      for (int32_t j = o.elements == 2 ? k : k; j < n; ++j) {
        // With elements 2 only the diagonal is written, and the other cells of the block stay
        // empty.
        if (o.elements == 2 && j != k) continue;
        const double v = cells[static_cast<size_t>(k) * n + j];
        table->isValidCell(j + 1, row + 1 + k, false);
        table->setNumberJustified(j + 1, row + 1 + k, v, kEstimate, 2);
        table->isValidCell(k + 1, row + 1 + j, false);
        table->setNumberJustified(k + 1, row + 1 + j, v, kEstimate, 2);
      }
    }
    row += n + 2;
  };
  std::vector<double> cells(static_cast<size_t>(n) * n);
  // Each value is computed from the raw element function and not from cells already filled, so the
  // scaling of one cell cannot leak into another. For correlations the diagonal is set to 1 last,
  // which overrides any square root taken there.
  auto fill = [&](auto element) {
    for (int32_t a = 0; a < n; ++a)
      for (int32_t b = 0; b < n; ++b) {
        double v = element(a, b);
        if (o.elements == 1 && a != b) v /= std::sqrt(element(a, a) * element(b, b));
        if (o.scale == 1 && a == b) v = std::sqrt(v);
        cells[static_cast<size_t>(a) * n + b] = v;
      }
    if (o.elements == 1)
      for (int32_t a = 0; a < n; ++a) cells[static_cast<size_t>(a) * n + a] = 1.0;
  };
  if (p != 0) {
    // The presample is a single packed triangle, so it is addressed without a row offset.
    fill([&](int32_t a, int32_t b) {
      return presample[static_cast<size_t>(packedAt(selected[static_cast<size_t>(a)], selected[static_cast<size_t>(b)],
                                                    equationCount))];
    });
    block("Pre-sample", cells);
  }
  const int32_t first = shown.firstObservation();
  const int32_t last = shown.lastObservation();
  for (int32_t t = first; t <= last; ++t) {
    if (!shown.isIncluded(t)) continue;
    // Messages are pumped at every thousandth observation, or at each one when five or more
    // equations make the blocks large. A user break leaves the loop with the blocks written so
    // far.
    if ((t % 1000 == 0 || n >= 5) && pumpMessagesAndCheckBreak() == errorcode::kUserBreak) break;
    if (t % 1000 == 0 || n >= 5) {
      // The share is measured over the observation range: from 0 to 200, observation 50 shows 75.
      // A range of a single observation would divide by zero and gives 0 instead.
      const double remain = last > first ? 100.0 * (last - t) / (last - first) : 0.0;
      ui::setStatusText("creating table (" + std::to_string(static_cast<int32_t>(remain)) + " % remain)", false);
    }
    const int32_t k = t >= 0 && t < static_cast<int32_t>(h.positionOf.size()) ? h.positionOf[static_cast<size_t>(t)] : -1;
    fill([&](int32_t a, int32_t b) {
      if (k < 0) return NA;
      return path[static_cast<size_t>(k) * m +
                  packedAt(selected[static_cast<size_t>(a)], selected[static_cast<size_t>(b)], equationCount)];
    });
    block(std::string(page->structure().obsLabel(t, false).view()), cells);
  }
  ui::clearStatusText();
  if (threadErrorPending()) return nullptr;
  // After a full run the row counter equals the table's row count and nothing is hidden. It is
  // smaller only when the loop stopped early, and then the unused tail disappears.
  if (row < table->rows()) table->hideRowsFrom(row);
  return table.release();
}

// Writes each moment into a named series on the page, then collects the names in a group. If a
// series cannot be obtained the method returns at once; the series written before it stay, and no
// group is placed.
void System::makeConditionalGroup(SysHandler& h, const MakeGarchOptions& o, const std::vector<int32_t>& selected,
                                  const std::vector<double>& path) {
  const auto n = static_cast<int32_t>(selected.size());
  std::string base = asciiUpperOutsideQuotes(o.baseName);
  std::vector<Member> members;
  for (int32_t i = 0; i < n; ++i) {
    // Variances are left out for correlations and for scale 2, and elements 2 leaves nothing but
    // variances. Otherwise the order goes by rows, each variance ahead of its covariances.
    if (o.scale != 2 && o.elements != 1) members.push_back({i, i});
    if (o.elements == 2) continue;
    for (int32_t j = i + 1; j < n; ++j) members.push_back({i, j});
  }
  Moments moments;
  moments.path = path;
  moments.equations = equationCount;
  moments.m = equationCount * (equationCount + 1) / 2;
  moments.selected = selected;
  auto group = std::make_unique<series_list>(static_cast<int32_t>(members.size()) + 1);
  for (const Member& member : members) {
    // The numbers are positions in the selection, counted from 1. With base G and the variables "z
    // y", z is 01 and y is 02, which gives G01, G01_02 and G02 whatever their order in the system.
    const std::string name = base + twoDigits(member.a + 1) + (member.a == member.b ? "" : "_" + twoDigits(member.b + 1));
    // A name held by another kind of object is not overwritten.
    series* target = series::forNumericOutput(vstring(name.c_str()), errorcode::kAlreadyExists);
    if (target == nullptr || threadErrorPending()) return;
    for (int32_t t = 0; t < target->obsCount(); ++t) {
      const int32_t k = t < static_cast<int32_t>(h.positionOf.size()) ? h.positionOf[static_cast<size_t>(t)] : -1;
      target->elements()[t] = k < 0 ? NA : moments.value(k, member.a, member.b, o);
    }
    target->touch();
    (void)group->addSpecList(vstring(name.c_str()), false, true, 0, false, false);
  }
  if (threadErrorPending()) return;
  // The unique_ptr lets go before the call, so from here on only the returned pointer is used to
  // reach the group.
  nobject* placed = group.release()->placeResultObject(vstring(), true, true, vstring(), true);
  // The group opens in its window; an untitled one that no window takes (a
  // run without windows) is not kept, its series are.
  if (placed != nullptr && !objectViewServices().showInNewWindow(*placed) && !placed->hasName()) delete placed;
}

// Places one matrix, or a vector of variances, for a single date or for the presample. It does
// nothing when no matrix form is chosen.
void System::makeConditionalMatrix(SysHandler& h, const MakeGarchOptions& o, const std::vector<int32_t>& selected,
                                   const std::vector<double>& path, const std::vector<double>& presample) {
  if (o.matrixForm == 0) return;
  const auto n = static_cast<int32_t>(selected.size());
  const std::string target = asciiUpperCopy(o.baseName);
  // A position of -1 stands for the presample. It stays so when the presample is chosen or the
  // date is blank, whereas a date that was given but has no row ends in an error and never falls
  // back to the presample.
  int32_t position = -1;
  Page* page = currentPage();
  if (o.presampleChoice == 0 && !std::string(trimmedView(o.dateText, BlankSet::kSpaceTab)).empty()) {
    const std::string date(trimmedView(o.dateText, BlankSet::kSpaceTab));
    sample one(page, -1, nullptr);
    // The date is written twice to form a sample that starts and ends on it. Exactly one included
    // observation is required, so a text covering several is refused as well.
    one.setFromText(vstring((date + " " + date).c_str()), 0, false);
    const int32_t t = threadErrorPending() || one.includedCount() != 1 ? -1 : one.firstObservation();
    // Clears whatever the sample parse reported, so that the error set below, which names the
    // date, is the one the user gets.
    threadErrorClear();
    position = t >= 0 && t < static_cast<int32_t>(h.positionOf.size()) ? h.positionOf[static_cast<size_t>(t)] : -1;
    if (position < 0) {
      threadErrorSetWithTexts(kDateOutsideError, vstring(date.c_str()), vstring());
      return;
    }
  }
  const int32_t m = equationCount * (equationCount + 1) / 2;
  std::vector<double> cells(static_cast<size_t>(n) * n);
  for (int32_t a = 0; a < n; ++a)
    for (int32_t b = 0; b < n; ++b) {
      const int32_t e = packedAt(selected[static_cast<size_t>(a)], selected[static_cast<size_t>(b)], equationCount);
      cells[static_cast<size_t>(a) * n + b] =
          position < 0 ? presample[static_cast<size_t>(e)] : path[static_cast<size_t>(position) * m + e];
    }
  // The variances are copied out before the division below works in place. Without the copy, cell
  // (0,0) would already be 1 when (0,1) needs the first variance.
  std::vector<double> diagonal(static_cast<size_t>(n));
  for (int32_t a = 0; a < n; ++a) diagonal[static_cast<size_t>(a)] = cells[static_cast<size_t>(a) * n + a];
  if (o.elements == 1)
    for (int32_t a = 0; a < n; ++a)
      for (int32_t b = 0; b < n; ++b)
        cells[static_cast<size_t>(a) * n + b] /=
            std::sqrt(diagonal[static_cast<size_t>(a)] * diagonal[static_cast<size_t>(b)]);
  nobject* made = nullptr;
  if (o.displayKind == 2) {
    auto* v = new Vector(n, true, true);
    // elementAddress takes the column first and then the row, so the vector is filled down its
    // column 0. The matrix branch passes (b, a) for the same reason.
    for (int32_t a = 0; a < n; ++a) *v->elementAddress(0, a) = diagonal[static_cast<size_t>(a)];
    made = v;
  } else {
    auto* matrix = new Matrix(n, n, true);
    for (int32_t a = 0; a < n; ++a)
      for (int32_t b = 0; b < n; ++b) *matrix->elementAddress(b, a) = cells[static_cast<size_t>(a) * n + b];
    made = matrix;
  }
  const std::string remark = "Created by " + asciiLowerCopy(std::string(name())) + ".makegarch";
  (void)placeNewObject(made, vstring(target.c_str()), true, false, vstring(remark.c_str()), this, false);
}

// Forms 1 and 2 return a graph or a spreadsheet. Any other form stores the contributions as a
// series on the page and returns null even on success, so callers must look at the pending error
// to detect failure.
viewObject* System::likelihoodContributions(const std::string& nameText, int32_t form) {
  if (threadErrorPending()) return nullptr;
  if (estimated == 0) {
    threadErrorSetWithTexts(kSystemNotEstimatedError, vstring("System"), vstring());
    return nullptr;
  }
  if (method != sysmethod::kARCH) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  EstimateBracket bracket(*this, true);
  if (threadErrorPending() || handler == nullptr) return nullptr;
  SysHandler& h = *handler;
  std::vector<double> contributions;
  if (!h.prepareArchViews() || !h.archContributions(contributions)) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) return nullptr;
  // Shared by all the forms. The row is checked against both ends of the contributions, so an
  // observation without one becomes NA.
  auto fillFrom = [&](series& target) {
    for (int32_t t = 0; t < target.obsCount(); ++t) {
      const int32_t k = t < static_cast<int32_t>(h.positionOf.size()) ? h.positionOf[static_cast<size_t>(t)] : -1;
      target.elements()[t] =
          k >= 0 && k < static_cast<int32_t>(contributions.size()) ? contributions[static_cast<size_t>(k)] : NA;
    }
  };
  if (form == 1 || form == 2) {
    // The graph and the spreadsheet come from their window builders.
    series_list group(2);
    group.addEmptySeries(1);
    auto* member = dynamic_cast<series*>(group.memberAt(0));
    if (member == nullptr || threadErrorPending()) return nullptr;
    fillFrom(*member);
    member->setDisplayName(vstring("Likelihood Contribution"));
    return form == 1 ? systemMultipleGraphFor(&group, "Likelihood Contribution")
                     : systemGroupSheetFor(&group, "Likelihood Contribution", h.systemSample.get());
  }
  std::unique_ptr<series> made = series::constructEmpty();
  if (made == nullptr || threadErrorPending()) return nullptr;
  fillFrom(*made);
  std::string target(trimmedView(nameText, BlankSet::kSpaceTab));
  // A blank name is replaced by a free one based on LOGLIKE.
  if (target.empty()) target = std::string(page->uniqueNameFor(vstring("LOGLIKE"), true).view());
  (void)placeNewObject(made.release(), vstring(asciiUpperOutsideQuotes(target).c_str()), true, false, vstring(), this,
                       false);
  return nullptr;
}

}  // namespace tamrix
