#pragma once
// The property sheet "Table read specification" of an interactive read:
// the columns to read, chosen by check boxes or by name patterns limited to
// the checked kinds ("DST_VARIABLES"), and the observation filter
// ("DST_OBS").

#include <QTreeWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/dialogs/property_sheet.h"

namespace tamrix {
class Datatable;
}

namespace tamrix::importui {

inline constexpr const char* kVariablesTemplate = "DST_VARIABLES";
inline constexpr const char* kObservationsTemplate = "DST_OBS";

namespace specsheet {
inline constexpr int32_t kCountText = 2562;
inline constexpr int32_t kList = 2563;
inline constexpr int32_t kListGroup = 2564;
inline constexpr int32_t kPattern = 2565;
inline constexpr int32_t kSelect = 2566;
inline constexpr int32_t kUnselect = 2567;
inline constexpr int32_t kSeries = 2570;
inline constexpr int32_t kAlpha = 2571;
inline constexpr int32_t kDates = 2572;
inline constexpr int32_t kFilter = 2574;
// Type bits of the columns the patterns apply to.
inline constexpr int32_t kNumericBit = 1;
inline constexpr int32_t kTextBit = 2;
inline constexpr int32_t kDateBit = 4;
}  // namespace specsheet

// A column of the table as the page lists it: name, kind (1 text, 2
// number, 3 date, 4 binary), type text and description.
struct ListedColumn {
  std::string name, type, description;
  int32_t kind = 4;
};

// The selection page over the selection bytes (changed in place).
class Data_VarselPage final : public gui::PropertyPage {
 public:
  Data_VarselPage(std::vector<ListedColumn> columns, std::vector<uint8_t>& selected);
  // Rule 1 (Select) or 2 (Unselect) of the pattern text over the columns of
  // the checked kinds; nothing with an empty text.
  void applyPattern(int32_t rule);
  int32_t typeMask() const;
  std::string countText() const;
  QTreeWidget* list() const { return list_; }
  bool exchangeData(bool save) override;

 protected:
  void onCommand(int32_t id) override;

 private:
  void build();
  void showChecks();
  void setItemText(int32_t id, const std::string& text);
  std::vector<ListedColumn> columns_;
  std::vector<uint8_t>& selected_;
  QTreeWidget* list_ = nullptr;
  bool filling_ = false;
};

class Data_ObsselPage final : public gui::PropertyPage {
 public:
  explicit Data_ObsselPage(std::string& selectIf);
  bool exchangeData(bool save) override;

 private:
  std::string& selectIf_;
};

// The columns of an open table as the pages list them.
std::vector<ListedColumn> listedColumns(Datatable& table);

// Installs the sheet as the import's read specification.
void installReadSpecSheetWindow();

}  // namespace tamrix::importui
