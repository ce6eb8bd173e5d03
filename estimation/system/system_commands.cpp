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
#include "objects/keywords/group_command_codes.h"
#include "objects/keywords/system_codes.h"
#include "objects/object_header.h"
#include "objects/object_view_services.h"
#include "objects/page.h"
#include "objects/text_object_makers.h"
#include "objects/view_object.h"
#include "output/table/table.h"
#include "output/text/text_object.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

namespace sc = syscommand;

// A made object opens in its window; an untitled one that no window takes
// (a run without windows) is not kept.
void keepInWindowOrDelete(nobject* made) {
  if (made != nullptr && !made->hasName() && !objectViewServices().showInNewWindow(*made)) delete made;
}

void declareSystem(CommandProcessor&, const DeclarationRequest& request) {
  (void)declareNamedObject<System>(request, [] { return new System(); });
}

object* readSystem(diskBuffer& buffer, int32_t variant) { return System::constructFromRecord(buffer, variant); }

}  // namespace

viewObject* System::runProc(int32_t code, std::span<const vstring> procOptions, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  if (code >= sc::kEstimateLs && code <= sc::kEstimateArch) {
    const int32_t oldMethod = method, oldCross = gmmCrossSection, oldPrewhiten = prewhiten, oldKernel = kernel,
                  oldBandwidthMethod = bandwidthMethod, oldBandwidth = fixedBandwidth;
    const std::string oldSample = sampleText;
    method = code - sc::kEstimateLs;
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
    if (estimated != 0 && header() != nullptr) header()->lastViewCode = sc::kOutput;
    return nullptr;
  }
  if (code == sc::kAppend) {
    appendLine(arguments, true, false);
    markChanged();
    if (confirmTextChanges() == 0) {
      threadErrorSet(errorcode::kSilentStop);
      return nullptr;
    }
    clearEstimates();
    return nullptr;
  }
  if (code == sc::kWald) {
    if (header() != nullptr) header()->lastViewCode = sc::kOutput;
    return waldTest(std::string(arguments.view()));
  }
  if (code == sc::kJacobian) {
    const bool values = std::any_of(procOptions.begin(), procOptions.end(),
                                    [](const vstring& o) { return asciiUpperCopy(std::string(o.view())) == "V"; });
    if (header() != nullptr) header()->lastViewCode = values ? sc::kJacobianValues : sc::kJacobian;
    return jacobianView(values, std::string(arguments.view()));
  }
  if (code == sc::kMakeModel) {
    if (estimated == 0) {
      threadErrorSetWithTexts(kSystemNotEstimatedError, vstring("System"), vstring());
      return nullptr;
    }
    // MAKEMODEL(NAME), or the name as the first word of the arguments.
    const std::string text(arguments.view());
    const vstring name = !procOptions.empty() && !procOptions[0].isEmpty()
                             ? procOptions[0]
                             : vstring(text.substr(0, text.find(' ')).c_str());
    keepInWindowOrDelete(makeModel(name, true));
    return nullptr;
  }
  if (code == sc::kMakeLogLikelihood && method != sysmethod::kARCH) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  if (code == sc::kMakeEndogenous) {
    keepInWindowOrDelete(placeDependentGroup(arguments, false));
    return nullptr;
  }
  if (code == sc::kMakeResiduals) {
    makeResiduals(std::string(arguments.view()), procOptions);
    return nullptr;
  }
  if (code == sc::kQStatistics || code == sc::kNormality || code == sc::kCorrelogram) {
    if (header() != nullptr) header()->lastViewCode = sc::kSpecification;
    if (code == sc::kQStatistics) return portmanteauTest(procOptions);
    if (code == sc::kNormality) return normalityTest(procOptions);
    return residualCorrelogram(procOptions);
  }
  if (code == sc::kMakeSystem) {
    const std::string text(arguments.view());
    rebuildTextFromLists(&text, procOptions);
    if (!threadErrorPending() && header() != nullptr) header()->lastViewCode = sc::kSpecification;
    return nullptr;
  }
  if (code == sc::kMakeGarch) return conditionalCovariance(std::string(arguments.view()), procOptions, true);
  if (code == sc::kMakeLogLikelihood) return likelihoodContributions(std::string(arguments.view()), 0);
  if (code == sc::kLogLikelihoodGraphProc) return likelihoodContributions(std::string(arguments.view()), 1);
  if (code == sc::kConditionalCovariance) {
    if (header() != nullptr) header()->lastViewCode = sc::kSpecification;
    return conditionalCovariance(std::string(arguments.view()), procOptions, false);
  }
  if (code == sc::kEllipse) return confidenceEllipse(arguments, procOptions);
  const bool derivatives = code == sc::kGradients || code == sc::kDerivatives;
  if (code < sc::kEstimateLs && code != sc::kSpecification && !derivatives) return systemView(code);
  return RPNModel::runProc(code, procOptions, arguments);
}

viewObject* System::runView(int32_t code, int32_t flags) {
  if (threadErrorPending()) return nullptr;
  viewObject* view = nullptr;
  if (code == sc::kGradients || code == sc::kDerivatives) {
    view = derivativeView(code == sc::kGradients);
  } else if (code != sc::kSpecification && code < sc::kEstimateLs) {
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
  makeSystemFromGroup(*group, members, call.options,
                      call.code == groupcommand::kMakeSystemView ? nullptr : &arguments);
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
