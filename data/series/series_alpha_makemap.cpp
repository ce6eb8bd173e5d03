// Alpha-to-numeric conversion: a value map of an alpha series' distinct
// texts and a numeric series of their codes.

#include <string>
#include <string_view>
#include <unordered_map>

#include "data/series/series_alpha.h"
#include "data/valmap/value_map.h"
#include "objects/object_names.h"
#include "objects/page.h"
#include "platform/ui/alpha_to_num_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Above this many distinct texts the user is asked whether to go on.
constexpr int32_t kDistinctTextQuestionLimit = 1000;
// The characters of the alpha series' name the default names keep.
constexpr size_t kDefaultNameStem = 17;

// Whether the conversion may open its dialog: not while a program or an
// automation client runs, when questions are off, or without a main frame.
bool conversionDialogAllowed() {
  const CommandProcessorState& state = commandProcessorState();
  if (state.programRunning || state.automationControl || state.noPrompt) return false;
  return automationCallCount.load() == 0 && ui::mainFrameVisible();
}

// The blank-separated tokens of the arguments, at most two.
void splitNames(std::string_view text, std::string& first, std::string& second) {
  std::string* into[] = {&first, &second};
  size_t k = 0;
  size_t i = 0;
  while (k < 2) {
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    if (i >= text.size()) break;
    const size_t start = i;
    while (i < text.size() && static_cast<unsigned char>(text[i]) > ' ') ++i;
    into[k++]->assign(text.substr(start, i - start));
  }
}

// Checks a name the conversion is to create: a valid name (the check's
// error otherwise) that no object of the page holds (error 8).
bool nameIsFree(const vstring& name) {
  if (isValidObjectName(name, true) != 0) return false;
  const Page* page = currentPage();
  if (page != nullptr && page->findObject(name, 0, false) != nullptr) {
    threadErrorSetWithTexts(errorcode::kAlreadyExists, name, vstring());
    return false;
  }
  return !threadErrorPending();
}

}  // namespace

int32_t seriesAlpha::makeValueMap(const vstring& arguments, std::span<const vstring> options) {
  if (threadErrorPending()) return 0;
  ui::AlphaToNumRequest request;
  if (hasName()) {
    const std::string stem(std::string_view(name()).substr(0, kDefaultNameStem));
    request.seriesName = stem + "_SER";
    request.mapName = stem + "_MAP";
  }
  if (!options.empty() && !options[0].isEmpty() && (options[0][0] == 'N' || options[0][0] == 'n')) {
    request.order = ui::kCodesByAppearance;
  }
  std::string first;
  std::string second;
  splitNames(arguments.view(), first, second);
  if (!first.empty()) request.seriesName = first;
  if (!second.empty()) request.mapName = second;
  if (first.empty() || second.empty()) {
    if (!conversionDialogAllowed()) {
      threadErrorSet(errorcode::kIncompleteInBatch);
      return 0;
    }
    request.owner = nullptr;
    std::optional<ui::AlphaToNumRequest> answer = ui::runAlphaToNumDialog(request);
    if (!answer) return 0;
    request = *answer;
  }

  vstring seriesName(request.seriesName.c_str());
  vstring mapName(request.mapName.c_str());
  seriesName.upperCaseAll();
  mapName.upperCaseAll();
  if (!seriesName.isEmpty() && !nameIsFree(seriesName)) return 0;
  if (seriesName.isEmpty() && mapName.isEmpty()) return 0;
  if (!mapName.isEmpty() && !nameIsFree(mapName)) return 0;

  ValMap* map = mapName.isEmpty() ? new ValMap() : ValMap::constructNamed(mapName, true, true);
  if (map == nullptr) return 0;
  const bool alphabetical = request.order == ui::kCodesAlphabetical;
  if (map->fillFromAlphaSeries(*this, alphabetical, kDistinctTextQuestionLimit) == 0 ||
      threadErrorPending()) {
    delete map;
    return 0;
  }

  if (!seriesName.isEmpty()) {
    series* codes = series::constructNamed(seriesName, true, true, serieskind::kNumeric);
    if (codes == nullptr) {
      if (mapName.isEmpty()) delete map;
      return 0;
    }
    // Each label is one distinct text, each entry from position 2 one code.
    std::unordered_map<std::string_view, double> codeOf;
    for (int32_t e = 2; e < map->entryCount(); ++e)
      codeOf.emplace(map->entry(e).label.view(), map->entry(e).low);
    for (int32_t obs = 0; obs < cellCount(); ++obs) {
      if (isEmptyCell(obs) != 0) continue;
      const auto found = codeOf.find(textAt(obs));
      if (found != codeOf.end()) (void)codes->setValueAt(obs, found->second);
    }
    if (!mapName.isEmpty()) {
      codes->setValMapName(mapName);
      codes->setValMap(map);
    }
  }
  if (mapName.isEmpty()) delete map;
  return threadErrorPending() ? 0 : 1;
}

}  // namespace tamrix
