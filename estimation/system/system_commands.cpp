// The SYSTEM declaration, the System's estimation procedures and text
// lines, and the readers of its records.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/views/view_entries.h"
#include "estimation/system/sys_handler.h"
#include "estimation/system/system.h"
#include "lang/command/command_processor.h"
#include "lang/command/declarations.h"
#include "lang/command/declared_object.h"
#include "lang/command/object_route.h"
#include "objects/object_header.h"
#include "objects/object_view_services.h"
#include "objects/page.h"
#include "objects/text_object_makers.h"
#include "objects/view_object.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "output/table/table.h"
#include "output/text/text_object.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

constexpr int32_t kFirstEstimateCode = 200;
constexpr int32_t kLastEstimateCode = 208;
constexpr int32_t kAppendCode = 212;
constexpr int32_t kWaldCode = 6;
constexpr int32_t kJacobianCode = 15;
constexpr int32_t kMakeResidsCode = 210;
constexpr int32_t kQStatsCode = 24;
constexpr int32_t kJBeraCode = 25;
constexpr int32_t kCorrelCode = 26;
constexpr int32_t kModelCode = 211;
constexpr int32_t kMakeEndogCode = 213;
constexpr int32_t kMakeGarchCode = 232;

// A made object opens in its window; an untitled one that no window takes
// (a run without windows) is not kept.
void keepInWindowOrDelete(nobject* made) {
  if (made != nullptr && !made->hasName() && !objectViewServices().showInNewWindow(*made)) delete made;
}
constexpr int32_t kMakeLoglikeCode = 235;
constexpr int32_t kLoglikeGraphCode = 233;
constexpr int32_t kGarchViewCode = 19;
constexpr int32_t kMakeSystemCode = 237;

void declareSystem(CommandProcessor&, const DeclarationRequest& request) {
  (void)declareNamedObject<System>(request, [] { return new System(); });
}

object* readSystem(diskBuffer& buffer, int32_t variant) { return System::constructFromRecord(buffer, variant); }

}  // namespace

viewObject* System::runProc(int32_t code, std::span<const vstring> procOptions, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  if (code >= kFirstEstimateCode && code <= kLastEstimateCode) {
    const int32_t oldMethod = method, oldCross = gmmCrossSection, oldPrewhiten = prewhiten, oldKernel = kernel,
                  oldBandwidthMethod = bandwidthMethod, oldBandwidth = fixedBandwidth;
    const std::string oldSample = sampleText;
    method = code - kFirstEstimateCode;
    // Each estimation runs over the page's current sample.
    if (Page* page = currentPage()) sampleText = std::string(page->currentSampleText().view());
    if (method == sysmethod::kGMM) {
      gmmCrossSection = 0;
      prewhiten = 0;
      kernel = 0;
      bandwidthMethod = 0;
      fixedBandwidth = -1;
    }
    // The command's words replace the stored ones (none given clears them);
    // the iteration mode and GMM settings they set stay with the System.
    std::vector<vstring> words;
    bool prompt = false;
    for (const vstring& o : procOptions) {
      if (asciiUpperCopy(std::string(o.view())) == "PROMPT")
        prompt = true;
      else
        words.push_back(o);
    }
    words.resize(kCommandOptionSlots);
    if (prompt) {
      // The dialog sets the method and the option words; a cancel leaves
      // the System as it was.
      if (!ui::canAskUser()) {
        threadErrorSet(errorcode::kIncompleteInBatch);
        return nullptr;
      }
      if (estimationDialog() != 1) {
        method = oldMethod;
        gmmCrossSection = oldCross;
        prewhiten = oldPrewhiten;
        kernel = oldKernel;
        bandwidthMethod = oldBandwidthMethod;
        fixedBandwidth = oldBandwidth;
        sampleText = oldSample;
        return nullptr;
      }
      estimate(std::string(), {});
    } else {
      estimate(std::string(arguments.view()), words);
    }
    if (estimated != 0 && header() != nullptr) header()->lastViewCode = 1;
    return nullptr;
  }
  if (code == kAppendCode) {
    appendLine(arguments, true, false);
    markChanged();
    if (confirmTextChanges() == 0) {
      threadErrorSet(errorcode::kSilentStop);
      return nullptr;
    }
    clearEstimates();
    return nullptr;
  }
  if (code == kWaldCode) {
    if (header() != nullptr) header()->lastViewCode = 1;
    return waldTest(std::string(arguments.view()));
  }
  if (code == kJacobianCode) {
    const bool values = std::any_of(procOptions.begin(), procOptions.end(),
                                    [](const vstring& o) { return asciiUpperCopy(std::string(o.view())) == "V"; });
    if (header() != nullptr) header()->lastViewCode = values ? 16 : 15;
    return jacobianView(values, std::string(arguments.view()));
  }
  if (code == kModelCode) {
    if (estimated == 0) {
      threadErrorSetWithTexts(kSystemNotEstimatedError, vstring("System"), vstring());
      return nullptr;
    }
    keepInWindowOrDelete(makeModel(arguments, true));
    return nullptr;
  }
  if (code == kMakeLoglikeCode && method != sysmethod::kARCH) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  if (code == kMakeEndogCode) {
    keepInWindowOrDelete(placeDependentGroup(arguments, false));
    return nullptr;
  }
  if (code == kMakeResidsCode) {
    makeResiduals(std::string(arguments.view()), procOptions);
    return nullptr;
  }
  if (code == kQStatsCode || code == kJBeraCode || code == kCorrelCode) {
    if (header() != nullptr) header()->lastViewCode = 0;
    if (code == kQStatsCode) return portmanteauTest(procOptions);
    if (code == kJBeraCode) return normalityTest(procOptions);
    return residualCorrelogram(procOptions);
  }
  if (code == kMakeSystemCode) {
    const std::string text(arguments.view());
    rebuildTextFromLists(&text, procOptions);
    if (!threadErrorPending() && header() != nullptr) header()->lastViewCode = 0;
    return nullptr;
  }
  if (code == kMakeGarchCode) return conditionalCovariance(std::string(arguments.view()), procOptions, true);
  if (code == kMakeLoglikeCode) return likelihoodContributions(std::string(arguments.view()), 0);
  if (code == kLoglikeGraphCode) return likelihoodContributions(std::string(arguments.view()), 1);
  if (code == kGarchViewCode) {
    if (header() != nullptr) header()->lastViewCode = 0;
    return conditionalCovariance(std::string(arguments.view()), procOptions, false);
  }
  if (code == 17) return confidenceEllipse(arguments, procOptions);
  if (code < kFirstEstimateCode && code != 0 && code != 13 && code != 14) return systemView(code);
  return RPNModel::runProc(code, procOptions, arguments);
}

viewObject* System::runView(int32_t code, int32_t flags) {
  if (threadErrorPending()) return nullptr;
  viewObject* view = nullptr;
  if (code == 13 || code == 14) {
    view = derivativeView(code == 13);
  } else if (code != 0 && code < kFirstEstimateCode) {
    // The view carries its code, so that the window records what it shows.
    view = systemView(code);
    if (view != nullptr) view->setViewCode(code);
  } else {
    return RPNModel::runView(code, flags);
  }
  // A view the window asked for that cannot be built (an unestimated
  // System's output): its error is shown at once and the specification
  // takes its place. A view built to be printed or frozen leaves its error
  // to the command.
  if (threadErrorPending() && !buildingViewForOutput) return attachView(code, view, nullptr, flags != 0);
  return view;
}

namespace {

// A group's MAKESYSTEM (and its menu view, with neither options nor arguments).
viewObject* groupMakeSystemEntry(const ViewEntryCall& call) {
  auto* group = dynamic_cast<series_list*>(call.object);
  if (group == nullptr || threadErrorPending()) return nullptr;
  const std::string members(group->toText(true, false).view());
  const std::string arguments =
      call.arguments != nullptr ? std::string(call.arguments->view()) : std::string();
  makeSystemFromGroup(*group, members, call.options, call.code == 20 ? nullptr : &arguments);
  return nullptr;
}

// A new System with the text as its specification, for the objects that
// make one from their own equations (a VAR's MAKESYSTEM).
nobject* systemFromSpecification(const std::string& specification) {
  TextObject text;
  size_t start = 0;
  while (start <= specification.size()) {
    const size_t end = std::min(specification.find('\n', start), specification.size());
    text.appendLine(std::string_view(specification).substr(start, end - start));
    start = end + 1;
  }
  if (threadErrorPending()) return nullptr;
  auto made = std::make_unique<System>();
  made->appendText(text);
  return threadErrorPending() ? nullptr : made.release();
}

}  // namespace

void registerSystemCommands() {
  (void)installTextObjectMaker(typecode::kSystem, systemFromSpecification);
  (void)installViewEntry(ViewEntry::kGroupMakeSystem, groupMakeSystemEntry);
  (void)installDeclarationCreator(decltype_::kSystem, declareSystem);
  installLeastSquaresEngine();
  installFimlEngine();
  installArchEngine();
  (void)recordtype::registerRecordReader(System::kRecordType, readSystem);
  (void)recordtype::registerRecordReader(System::kArchRecordType, readSystem);
}

}  // namespace tamrix
