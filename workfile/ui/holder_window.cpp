#include "workfile/ui/holder_window.h"
#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "lang/command/command_processor.h"
#include "objects/object_list.h"
#include "runtime/object.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix::holderui {
namespace {

bool isSeriesOrGroup(int32_t type) {
  switch (type) {
    case typecode::kAlpha: case typecode::kGroupWithData: case typecode::kGroupVariant: case typecode::kGroup:
    case typecode::kSeries: case typecode::kLink: case 208: case 209:
      return true;
    default: return false;
  }
}

bool isGraph(int32_t type) { return type == typecode::kGraph || type == typecode::kGraphVariant; }

bool isEstimationObject(int32_t type) {
  switch (type) {
    case 3: case 8: case 9: case 10: case 12: return true;
    default: return false;
  }
}

constexpr int32_t kMinimumGap = 12;

}  // namespace

int32_t defaultHolderWindowWidth(const listpane::Measure& measure, bool lowerCase) {
  const int32_t w = listpane::columnWidthFor(measure, lowerCase, 20);
  return 3 * w >= 300 ? 3 * w + 3 : 4 * w + 3;
}

int32_t defaultHolderWindowHeight(int32_t listLines) { return 24 * std::max(listLines, 16) + 8; }

std::string baseFileName(std::string_view path) {
  const size_t slash = path.find_last_of("/\\:");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}

std::string holderWindowTitle(std::string_view kindText, std::string_view path, bool alternate) {
  std::string kind(kindText);
  for (char& c : kind) c = textchars::asciiLower(c);
  if (!kind.empty()) kind[0] = textchars::asciiUpper(kind[0]);
  std::string name = asciiUpperCopy(baseFileName(path));
  if (name.empty()) name = "UNTITLED";
  std::string title = kind + ": " + name;
  // The path is shown as the file system has it.
  if (!alternate && !path.empty() && name != path) title += " - (" + std::string(path) + ")";
  return title;
}

bool isReservedName(std::string_view name) {
  const std::string upper = asciiUpperCopy(name);
  return upper == "C" || upper == "RESID";
}

std::string selectionCommand(std::string_view command, const objectList* selection, bool includeReserved) {
  std::string text(command);
  int32_t named = 0;
  for (int32_t i = 0; selection != nullptr && i < selection->count(); ++i) {
    const object* o = selection->at(i);
    if (o == nullptr || (!includeReserved && isReservedName(o->name()))) continue;
    text += ' ';
    text += o->name();
    ++named;
  }
  if (selection == nullptr || selection->count() == 0 || named == 0) {
    threadErrorSet(errorcode::kNoObjectSelected);
    return {};
  }
  return text;
}

bool runCommandOnSelection(std::string_view command, const objectList* selection, bool includeReserved,
                           ObjectWindow* window) {
  const std::string text = selectionCommand(command, selection, includeReserved);
  if (text.empty()) {
    showThreadError();
    return false;
  }
  vstring line(text.c_str());
  theCommandProcessor().executeForWindow(line, window, true);
  return true;
}

bool acceptsDropAt(int32_t y, int32_t topMargin, bool fromSelf, bool allowSelf) {
  return y >= topMargin && (!fromSelf || allowSelf);
}

HeaderLine layoutRangeLine(std::string_view rangeText, int32_t observations, std::string_view filterText,
                           int32_t clientWidth, int32_t labelWidth, const listpane::Measure& measure) {
  HeaderLine line;
  const std::string count = "   --   " + std::to_string(observations) + " obs";
  line.range = std::string(rangeText) + count;
  line.filter = "Filter: " + std::string(filterText);
  const auto gapOf = [&] {
    return clientWidth - labelWidth - measure(" ") - 2 - measure(line.range) - measure(line.filter);
  };
  if (gapOf() < kMinimumGap) line.filter = std::string(filterText);
  if (gapOf() < kMinimumGap) line.range = std::string(rangeText);
  line.gap = std::max(kMinimumGap, gapOf());
  return line;
}

int32_t workfileContextMenu(std::span<const int32_t> selectedTypes) {
  if (selectedTypes.empty()) return 75;
  if (selectedTypes.size() == 1) return 65;
  if (std::all_of(selectedTypes.begin(), selectedTypes.end(), isSeriesOrGroup)) return 66;
  if (std::all_of(selectedTypes.begin(), selectedTypes.end(), isEstimationObject)) return 89;
  return 65;
}

bool mayOpenSeparately(int32_t selected, int32_t open) {
  if (selected + open > kMaxSeparateWindows) {
    threadErrorSet(kTooManyObjectWindowsError);
    return false;
  }
  return true;
}

bool mayExport(std::span<const ListedKind> selected) {
  if (selected.empty()) return false;
  auto severalKind = [](const ListedKind& k) { return k.type == 15 || k.type == 38 || k.type == 44; };
  if (selected.size() > 1) return std::all_of(selected.begin(), selected.end(), severalKind);
  const ListedKind& one = selected.front();
  if (asciiUpperCopy(one.name) == "RESID") return false;
  constexpr int32_t kOneTypes[] = {4, 5, 6, 15, 18, 19, 38, 44};
  return std::find(std::begin(kOneTypes), std::end(kOneTypes), one.type) != std::end(kOneTypes);
}

std::vector<object*> selectableObjects(std::span<object* const> listed) {
  std::vector<object*> out;
  for (object* o : listed)
    if (o != nullptr && !isReservedName(o->name())) out.push_back(o);
  return out;
}

std::string workfileHoverText(std::string_view typeName, std::string_view name, std::string_view description,
                              std::string_view displayName, int64_t changeSeconds, bool dayFirst) {
  std::string text = listpane::hoverText(typeName, name);
  text += "    ";
  text += description.empty() ? displayName : description;
  const auto seconds = static_cast<std::time_t>(changeSeconds);
  std::tm local{};
  (void)localtime_r(&seconds, &local);
  const int first = dayFirst ? local.tm_mday : local.tm_mon + 1;
  const int second = dayFirst ? local.tm_mon + 1 : local.tm_mday;
  char when[48];
  (void)std::snprintf(when, sizeof when, "%d/%d/%02d  %d:%02d", first, second, local.tm_year % 100, local.tm_hour,
                      local.tm_min);
  return text + "    Modifed: " + when;
}

OpenSeveral openSeveralRule(std::span<const int32_t> selectedTypes, int32_t openWindows) {
  const bool graphs = std::all_of(selectedTypes.begin(), selectedTypes.end(), isGraph);
  const bool seriesOrGroups = std::all_of(selectedTypes.begin(), selectedTypes.end(), isSeriesOrGroup);
  if (graphs || seriesOrGroups) return OpenSeveral::Combined;
  const auto after = static_cast<int32_t>(selectedTypes.size()) + openWindows;
  return after <= kMaxSeparateWindows ? OpenSeveral::AskSeparate : OpenSeveral::TooMany;
}

}  // namespace tamrix::holderui
