// The System's residual views and procedures: making residual series, the
// residual graph, and the entry points of the residual tests, which read
// their options (or ask through the dialogs) and run the test on a handler
// made at the estimates.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/series/series.h"
#include "estimation/system/sys_handler.h"
#include "estimation/system/sys_make_options.h"
#include "estimation/system/sys_resid_dialogs.h"
#include "estimation/system/system.h"
#include "estimation/system/system_estimate_bracket.h"
#include "estimation/var/var_object.h"
#include "estimation/var/var_test_support.h"
#include "lang/command/command_processor.h"
#include "objects/keywords/option_words.h"
#include "objects/object_view_services.h"
#include "objects/page.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

// Runs the residual procedures of an estimated System: making series, the portmanteau, correlogram
// and normality tests, and the residual graph. Each entry point first refuses a System without
// estimates, and those with options settle them from the words given or from a dialog. An
// EstimateBracket is then opened on the System, and the work is passed to its handler, which is
// tested for null before use. Cancelling a dialog ends the call with no result and sets no error
// here.
constexpr int32_t kInvalidOptionError = errorcode::kMessageText;

using sysresiddlg::kBaseName, sysresiddlg::kKindGroup, sysresiddlg::kLagTemplate, sysresiddlg::kLags,
    sysresiddlg::kMakeTemplate, sysresiddlg::kStandardizedAllowed;

// Slots that hold only blanks do not count as options, so padding does not suppress a dialog.
bool anyOption(std::span<const vstring> options) {
  return std::any_of(options.begin(), options.end(),
                     [](const vstring& o) { return !trimmedView(o.view(), BlankSet::kSpaceTab).empty(); });
}

void kindToDialog(const MakeResidOptions& r, ui::DialogValues& v) { v.setNumber(kKindGroup, r.kind()); }

// Without standardised residuals on offer the answer is always ordinary.
void kindFromDialog(const ui::DialogValues& v, bool standardizedAllowed, MakeResidOptions& r) {
  // The dialog numbers the kinds 0 ordinary, 1 Cholesky, 2 square root of correlation and 3 square
  // root of covariance. A number outside 0 to 3 falls back to ordinary, and exactly one of the
  // four flags ends up set.
  int32_t kind = standardizedAllowed ? v.number(kKindGroup, r.kind()) : 0;
  if (kind < 0 || kind > 3) kind = 0;
  r.ordinary = kind == 0;
  r.cholesky = kind == 1;
  r.sqrtCorrelation = kind == 2;
  r.sqrtCovariance = kind == 3;
}

// True means that the caller must stop. An error that was already pending is kept and not replaced
// by the one about missing estimates.
bool refuseUnestimated(const System& s, const char* text) {
  if (threadErrorPending()) return true;
  if (!s.isEstimated()) {
    threadErrorSetWithTexts(kSystemNotEstimatedError, vstring(), vstring(text));
    return true;
  }
  return false;
}

// The first non-empty SAVE or NAME value wins and is upper-cased: SAVE=a followed by NAME=b gives
// A. Without either the name is empty, which the callers take as no name asked for.
std::string saveName(std::span<const vstring> options) {
  std::string name;
  for (const vstring& o : options)
    if (std::string v = asciiUpperCopy(settingValue(o.view(), {"SAVE"_option, "NAME"_option}));
        !v.empty() && name.empty())
      name = v;
  return name;
}

}  // namespace

// Makes the residual series as a group and places it as a new object. The arguments are handed on
// to the handler unread, while the options decide the kind of residual and the base name.
void System::makeResiduals(const std::string& arguments, std::span<const vstring> options) {
  if (refuseUnestimated(*this, "System")) return;
  const std::vector<vstring> slots = paddedOptionSlots(options);
  // Here the bracket is opened before the options are parsed and the dialog is shown, so each
  // return below, a cancelled dialog included, also ends it.
  EstimateBracket bracket(*this, true);
  if (threadErrorPending() || handler == nullptr) return;
  MakeResidOptions record;
  record.initForMake();
  if (!record.parseOptions(options, true)) return;
  if (promptAllowed(slots.data()) && ui::canAskUser()) {
    ui::DialogRequest request;
    request.templateName = kMakeTemplate;
    kindToDialog(record, request.values);
    request.values.setText(kBaseName, record.baseName);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed()) return;
    kindFromDialog(answer.values, true, record);
    const std::string base = answer.values.text(kBaseName);
    // The limit counts the closing NUL, so a name may have at most kBaseNameBytes - 1 characters.
    // A longer one is refused, not cut.
    if (base.size() + 1 > MakeResidOptions::kBaseNameBytes) {
      threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring("NAME"));
      return;
    }
    record.baseName = base;
  }
  std::unique_ptr<series_list> group = handler->makeResidualGroup(&arguments, &record);
  if (group == nullptr || threadErrorPending()) return;
  const vstring name(letterOptionValue(optionLetter("system_residual_group", 'N'), slots.data(), kCommandOptionSlots));
  // Ownership leaves the unique_ptr with release; from here on only the returned pointer is used,
  // and it may be null.
  nobject* placed = group.release()->placeResultObject(name, true, true, vstring(), true);
  // The new object opens in its window; an untitled one that no window
  // takes (a run without windows) is not kept.
  if (placed != nullptr && !objectViewServices().showInNewWindow(*placed) && !placed->hasName())
    delete placed;
}

// Without options the test starts from the defaults of 12 and 0 set by initForLagTest. The options
// are parsed with standardised residuals allowed only for ARCH.
viewObject* System::portmanteauTest(std::span<const vstring> options) {
  if (refuseUnestimated(*this, "System")) return nullptr;
  const bool arch = method == sysmethod::kARCH;
  MakeResidOptions record;
  record.initForLagTest(12, 0);
  const bool given = anyOption(options);
  if (given && !record.parseOptions(options, arch)) return nullptr;
  const std::vector<vstring> slots = paddedOptionSlots(options);
  // The dialog comes up when no options were given or when PROMPT is among them. In the second
  // case it starts from the values already parsed.
  if ((!given || hasOptionWord(options, "PROMPT"_option)) && interactivePromptAllowed(slots.data()) &&
      ui::canAskUser()) {
    ui::DialogRequest request;
    request.templateName = kLagTemplate;
    request.values.setNumber(kStandardizedAllowed, arch ? 1 : 0);
    kindToDialog(record, request.values);
    request.values.setText(kLags, record.lagText);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed()) return nullptr;
    kindFromDialog(answer.values, arch, record);
    const std::string lags = answer.values.text(kLags);
    // As with the base name, the closing NUL counts towards the limit, and a text that is too long
    // is an error.
    if (lags.size() + 1 > MakeResidOptions::kLagTextBytes) {
      threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring("lags"));
      return nullptr;
    }
    record.lagText = lags;
  }
  int32_t h = 0;
  int32_t p = 0;
  // The lag text is turned into numbers only now, so typed options and dialog answers pass the
  // same test below.
  record.lagNumbers(h, p);
  std::string name;
  record.baseNameText(name);
  // The lags are bounded by the observations of one equation, not by the
  // stacked count of all equations.
  const int32_t observations = sampleObs > 0 ? sampleObs : totalObs;
  // The rule is 0 <= p < h < observations. With 100 observations per equation h = 12 and p = 0
  // pass, while p = 12 or h = 100 fails. The stacked total stands in only when sampleObs is not
  // positive.
  if (h >= observations || p >= h || p < 0) {
    threadErrorSet(errorcode::kPortmanteauLag);
    return nullptr;
  }
  EstimateBracket bracket(*this, true);
  if (threadErrorPending() || handler == nullptr) return nullptr;
  return handler->portmanteauTable(h, p, name, record);
}

viewObject* System::residualCorrelogram(std::span<const vstring> options) {
  if (refuseUnestimated(*this, "SYSTEM")) return nullptr;
  const bool arch = method == sysmethod::kARCH;
  // The defaults are 12 lags and layout 2, the graph; layouts 0 and 1 are the tables by lag and by
  // series. The kind stays 4 unless an ARCH estimate names a factor or the dialog changes it.
  int32_t lags = 12;
  int32_t layout = 2;
  int32_t kind = 4;
  bool prompt = true;
  for (const vstring& option : options) {
    const std::string o(trimmedView(option.view(), BlankSet::kSpaceTab));
    if (o.empty()) continue;
    // A negative return means that the word is not a plain number. A lag count given this way also
    // turns the dialog off; layout and factor words leave it on.
    if (const int32_t number = vartest::bareNumber(o); number >= 0) {
      lags = number;
      prompt = false;
    } else if (o == "G" || o == "GRAPH") {
      layout = 2;
    } else if (o == "BYLAG") {
      layout = 0;
    } else if (o == "BYSER" || o == "BYVAR") {
      layout = 1;
    } else if (arch) {
      // The factor is read only for ARCH estimates; with other methods the word is passed over
      // without an error, as is an unknown factor value.
      const std::string v = asciiUpperCopy(settingValue(o, {"FACTOR"_option}));
      if (v == "COR") kind = 2;
      if (v == "COV") kind = 1;
      if (v == "CHOL") kind = 0;
    }
  }
  // Tested after the loop so that PROMPT brings the dialog back even beside a lag number, which
  // then becomes the value shown in it.
  if (hasOptionWord(options, "PROMPT"_option)) prompt = true;
  const std::string name = saveName(options);
  const std::vector<vstring> slots = paddedOptionSlots(options);
  if (prompt && interactivePromptAllowed(slots.data()) && ui::canAskUser()) {
    ui::DialogRequest request;
    request.templateName = arch ? "SYS_MultCorrelogram" : "MRES_MultCorrelogram";
    request.values.setText(1, std::to_string(lags));
    request.values.setNumber(2, layout);
    if (arch) request.values.setNumber(3, kind);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed()) return nullptr;
    // The sign is dropped, so -8 is read as 8, and text that does not start with a number gives 0.
    lags = std::abs(std::atoi(answer.values.text(1).c_str()));
    // The answer is held to the three known layouts, since layout decides below between graph and
    // table.
    layout = std::clamp(answer.values.number(2, layout), 0, 2);
    if (arch) kind = answer.values.number(3, kind);
  }
  // The graph gets at least 2 lags, so a request for 1 is drawn with 2. The tables keep the number
  // as given.
  if (layout == 2) lags = std::max(lags, 2);
  // A name that is taken stops the command before the bracket is opened. Only the table is given
  // the name, but the test applies to the graph as well.
  if (!name.empty() && !vartest::nameIsFree(name)) return nullptr;
  EstimateBracket bracket(*this, true);
  if (threadErrorPending() || handler == nullptr) return nullptr;
  if (layout == 2) return handler->crossCorrelationGraph(lags, kind);
  return handler->crossCorrelationTable(lags, layout, name, kind);
}

viewObject* System::normalityTest(std::span<const vstring> options) {
  if (refuseUnestimated(*this, "System")) return nullptr;
  // The codes are 0 Cholesky, 1 covariance and 2 correlation, while the flags further down put
  // correlation before covariance. FACTOR=COV therefore gives code 1 and the flags 0, 0, 1, 0.
  int32_t code = 0;
  bool given = false;
  for (const vstring& option : options) {
    const std::string o(trimmedView(option.view(), BlankSet::kSpaceTab));
    const std::string v = asciiUpperCopy(settingValue(o, {"F"_option, "FACTOR"_option}));
    if (v.empty()) continue;
    if (v == "CHOL") {
      code = 0;
    } else if (v == "COV") {
      code = 1;
    } else if (v == "COR") {
      code = 2;
    } else {
      // Unlike the correlogram, this test rejects a factor it does not know. When several valid
      // factors are given, the last one counts.
      threadErrorSetWithTexts(kInvalidOptionError, vstring(("Invalid factor option: " + v).c_str()),
                              vstring());
      return nullptr;
    }
    given = true;
  }
  // Cholesky, correlation, covariance, structural.
  int32_t flags[4] = {code == 0 ? 1 : 0, code == 2 ? 1 : 0, code == 1 ? 1 : 0, 0};
  const std::vector<vstring> slots = paddedOptionSlots(options);
  // Only a factor option suppresses the dialog; a SAVE name alone does not.
  if (!given && interactivePromptAllowed(slots.data()) && ui::canAskUser()) {
    ui::DialogRequest request;
    request.templateName = "MultJBera";
    // The dialog fields are numbered from 1 and the flags from 0. The structural flag, the fourth,
    // starts at 0 and can be set only through the dialog.
    for (int32_t i = 0; i < 4; ++i) request.values.setNumber(i + 1, flags[i]);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed()) return nullptr;
    for (int32_t i = 0; i < 4; ++i) flags[i] = answer.values.number(i + 1, flags[i]);
  }
  const std::string name = saveName(options);
  if (!name.empty() && !vartest::nameIsFree(name)) return nullptr;
  EstimateBracket bracket(*this, true);
  if (threadErrorPending() || handler == nullptr) return nullptr;
  return handler->normalityTable(name, flags[0], flags[1], flags[2], flags[3]);
}

// The drawing is done by an installed builder function. This method gathers residuals, standard
// errors and names into a request of plain values and passes it on.
viewObject* System::residualGraph() {
  if (refuseUnestimated(*this, "System")) return nullptr;
  const ResidualGraphsBuilder builder = installedResidualGraphsBuilder();
  // Without a builder the command ends here, before a handler is asked for residuals that nothing
  // could draw.
  if (builder == nullptr) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  EstimateBracket bracket(*this, true);
  if (threadErrorPending() || handler == nullptr) return nullptr;
  series_list group(equationCount + 1);
  handler->fillResidualSeries(group, false);
  if (threadErrorPending()) return nullptr;
  ResidualGraphsRequest request;
  size_t i = 0;
  std::string names = equationNames;
  for (int32_t k = 0; k < group.count(); ++k) {
    const auto* s = dynamic_cast<const series*>(group.memberAt(k));
    if (s == nullptr) continue;
    // The values are copied, so the request does not depend on the group, which is local to this
    // call. The standard error is pushed in the same step, which keeps both lists the same length
    // when a member is not a series.
    request.residuals.emplace_back(s->elements(), s->elements() + s->obsCount());
    request.standardErrors.push_back(equationStdError(k));
  }
  // Splits the blank-separated equation names; runs of blanks give no empty entries.
  while (i < names.size()) {
    while (i < names.size() && names[i] == ' ') ++i;
    const size_t start = i;
    while (i < names.size() && names[i] != ' ') ++i;
    if (i > start) request.names.push_back(names.substr(start, i - start));
  }
  // The list is brought to one name per residual: with 3 residuals and 2 names the third is empty,
  // and surplus names are dropped.
  request.names.resize(request.residuals.size());
  viewObject* drawn = builder(request);
  // The builder may return a view and still have set an error. That view is deleted, so that the
  // caller gets either a complete view or null.
  if (threadErrorPending()) {
    delete drawn;
    return nullptr;
  }
  return drawn;
}

}  // namespace tamrix
