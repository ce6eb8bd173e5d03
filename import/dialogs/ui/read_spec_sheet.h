#pragma once
// The property sheet "Table read specification" of an interactive read:
// the columns to read, chosen by check boxes or by name patterns limited to
// the checked kinds ("DST_VARIABLES"), and the observation filter
// ("DST_OBS").

#include <QStringList>
#include <QTreeWidget>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gui/dialogs/property_sheet.h"

namespace tamrix {
class Datatable;
}

namespace tamrix::importui {

inline constexpr const char* kVariablesTemplate = "DST_VARIABLES";
inline constexpr const char* kObservationsTemplate = "DST_OBS";
inline constexpr const char* kMapsTemplate = "DST_MAPS";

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
inline constexpr int32_t kMapChoice = 2575;
inline constexpr int32_t kMapList = 2576;
inline constexpr int32_t kMapGroup = 2581;
inline constexpr int32_t kSeriesLink = 2583;
inline constexpr int32_t kAlphaLink = 2584;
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
  bool link = false;  // a series link of the page being written
};

// A page that chooses rows of a list by check boxes and name patterns over
// selection bytes (changed in place): Select adds what a pattern matches,
// Unselect takes it away, within the kinds of typeMask; rows of kind 4 are
// never checkable. The count text names the page's noun.
class Data_selPage : public gui::PropertyPage {
 public:
  Data_selPage(std::string_view templateName, int32_t listId, std::vector<ListedColumn> rows,
               std::vector<uint8_t>& selected, std::string noun, const QStringList& headers);
  void applyPattern(int32_t rule);
  virtual int32_t typeMask() const { return 0xFFFF; }
  // Whether a pattern step with the type mask touches the row.
  virtual bool takesPart(const ListedColumn& row, int32_t mask) const;
  std::string countText() const;
  QTreeWidget* list() const { return list_; }
  bool exchangeData(bool save) override;

 protected:
  void onCommand(int32_t id) override;
  void showChecks();
  void setItemText(int32_t id, const std::string& text);

  std::vector<ListedColumn> rows_;
  std::vector<uint8_t>& selected_;

 private:
  std::string noun_;
  QTreeWidget* list_ = nullptr;
  bool filling_ = false;
};

// The table's columns, with the kinds the patterns apply to.
class Data_VarselPage final : public Data_selPage {
 public:
  Data_VarselPage(std::vector<ListedColumn> columns, std::vector<uint8_t>& selected);
  int32_t typeMask() const override;
};

// Value maps and which of them travel: attached to the chosen columns or
// series (0), none (1), all (2) or those checked (3).
class Data_BaseMapselPage : public Data_selPage {
 public:
  Data_BaseMapselPage(std::vector<ListedColumn> maps, std::vector<uint8_t>& selected, int32_t& choice);

 private:
  void showMode();
  int32_t& choice_;
};

// The dataset's value-map tables, for a read.
class Data_MapselPage final : public Data_BaseMapselPage {
 public:
  using Data_BaseMapselPage::Data_BaseMapselPage;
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

// The templates the read and write sheets share.
void registerSpecSheetTemplates();

// Installs the sheet as the import's read specification.
void installReadSpecSheetWindow();

}  // namespace tamrix::importui
