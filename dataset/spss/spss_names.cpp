#include "dataset/spss/spss_names.h"

#include <algorithm>
#include <array>

namespace tamrix::dataset {

bool isLegalSpssName(std::string_view name) {
  auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (name.empty() || !isLetter(name[0])) return false;
  const bool characters = std::all_of(name.begin(), name.end(), [&](char c) {
    return isLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '@' || c == '#' || c == '$' || c == '.';
  });
  if (!characters) return false;
  std::string upper(name);
  for (char& c : upper) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
  static constexpr std::array<std::string_view, 13> kReserved = {"ALL", "NE", "EQ",  "TO",  "LE", "LT",  "BY",
                                                                 "OR",  "GT", "AND", "NOT", "GE", "WITH"};
  return std::find(kReserved.begin(), kReserved.end(), upper) == kReserved.end();
}

std::string labelTableDescription(const std::vector<std::string_view>& names) {
  std::string text = "Labels for ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

bool describeLabelTableVariable(Dataset& dataset, int32_t openTable, DsVariable& variable, int32_t index) {
  variable.clear();
  variable.setFormat("");
  variable.scale = 0;
  if (openTable <= 0) return false;
  variable.name = counted_string(index == 0 ? "Value" : "Label");
  variable.type = dataset.columnElement(index).type;
  variable.width = dataset.columnElement(index).width;
  return true;
}

void bindSpssColumn(Dataset& dataset, int32_t index, int32_t width, int32_t charType, int32_t dateKind) {
  static constexpr int32_t kTypes[4] = {DsTypeDouble, DsTypeDayNumber, DsTypeTimeSeconds, DsTypeDateSeconds};
  if (width < 0) {
    dataset.setColumnType(index, DsTypeNone, 0, 0, "");
  } else if (width > 0) {
    dataset.setColumnType(index, charType, width, 0, "");
  } else {
    dataset.setColumnType(index, kTypes[dateKind], 0, 0, "");
  }
}

}  // namespace tamrix::dataset
