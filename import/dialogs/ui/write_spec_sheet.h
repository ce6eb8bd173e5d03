#pragma once
// The property sheet "Write specification" of an interactive export: the
// series to write ("DST_VARIABLES" in its series form), the page's value
// maps ("DST_MAPS"), the write sample ("DST_SAMPLE") and the map options
// ("DST_OPTIONS").

#include <cstdint>
#include <string>
#include <vector>

#include "import/dialogs/ui/read_spec_sheet.h"

namespace tamrix {
struct WriteSpecChoice;
}

namespace tamrix::importui {

inline constexpr const char* kSampleTemplate = "DST_SAMPLE";
inline constexpr const char* kOptionsTemplate = "DST_OPTIONS";

namespace writesheet {
inline constexpr int32_t kSample = 2574;
inline constexpr int32_t kWriteMapsLabel = 2577;
inline constexpr int32_t kUnderlyingValues = 2578;
inline constexpr int32_t kMappedLabels = 2579;
inline constexpr int32_t kWithoutMapsLabel = 2580;
inline constexpr int32_t kNumericMap = 2570;
inline constexpr int32_t kCharacterMap = 2571;
inline constexpr int32_t kBothMaps = 2582;
}  // namespace writesheet

// The page's series: "&Series" and "&Alpha" show or hide numeric and alpha
// series at once (hidden ones are not written); the link boxes say which
// links the patterns touch, by their value kind.
class Data_SerselPage final : public Data_selPage {
 public:
  Data_SerselPage(std::vector<ListedColumn> rows, std::vector<uint8_t>& selected);
  int32_t typeMask() const override;
  bool takesPart(const ListedColumn& row, int32_t mask) const override;
  bool exchangeData(bool save) override;
  bool isIncluded(size_t row) const;

 private:
  void showIncluded();
};

// The page's value-map objects.
class Data_ValMapselPage final : public Data_BaseMapselPage {
 public:
  Data_ValMapselPage(std::vector<ListedColumn> maps, std::vector<uint8_t>& selected, int32_t& choice);
};

class Data_SmplPage final : public gui::PropertyPage {
 public:
  explicit Data_SmplPage(std::string& sample);
  bool exchangeData(bool save) override;

 private:
  std::string& sample_;
};

// Labels or values for mapped series, and the form of maps whose values are
// all numbers; the map controls count only when maps travel by choice
// (all, or those checked).
class Data_optionPage final : public gui::PropertyPage {
 public:
  Data_optionPage(int32_t& mapValues, int32_t& mapType, const int32_t& mapChoice);
  bool exchangeData(bool save) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  int32_t& mapValues_;
  int32_t& mapType_;
  const int32_t& mapChoice_;
};

// The rows the series page lists for the write list's members.
std::vector<ListedColumn> listedMembers(const WriteSpecChoice& choice);

// Installs the sheet as the export's write specification.
void installWriteSpecSheetWindow();

}  // namespace tamrix::importui
