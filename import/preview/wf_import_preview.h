#pragma once
// The preview of an import into an existing workfile: the grid of the
// workfile-import dialog shows the source series the way they will arrive.
// Each row's label is the destination observation its source observation
// fills ("unmatched" when it has none, empty when an earlier row already
// shows it), and the headers carry the names as the rename patterns make
// them. The matching object fills it after every change of the dialog.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/preview/data_preview.h"

namespace tamrix {

class sample;
class series;

// A target map entry whose destination is shown on an earlier row.
inline constexpr int32_t kPreviewShownEarlier = static_cast<int32_t>(0x80000000u);

// The preview of an import into an existing workfile.
class WFImportPreview final : public IDataPreview {
 public:
  // Stores what the grid reads; nothing is copied but the two texts, so the
  // list, the maps and the sample must outlive the next fill. Row r of the
  // data is source observation rowMap[r], or r without a map; the target
  // map gives each source observation its destination (negative: unmatched).
  void fill(std::string_view listName, std::span<series* const> importList, const std::vector<int32_t>* rowMap,
            sample* labelSample, const std::vector<int32_t>* targetMap, std::string_view renameText,
            std::string_view exclusions);

  int32_t state() const override { return kPreviewLoaded; }
  int32_t tableCount() override { return 1; }
  int32_t defaultTable() override { return 0; }
  void tableInfo(std::string& name, std::string& description, int32_t index) override;
  void load(ReadSpec& spec, int32_t flags, int32_t rows) override;
  int32_t columnCount() const override { return static_cast<int32_t>(list_.size()) + 1; }
  int32_t firstColumn() const override { return 1; }
  int32_t columnWidth(int32_t column) const override;
  void setColumnType(int32_t, int32_t) override {}
  int32_t columnType(int32_t column) const override;
  char justification(int32_t column) const override;
  int32_t rowCount() const override;
  int32_t headerRowCount() const override { return headerRows_; }
  const char* cellText(int32_t row, int32_t column) override;
  const char* rowLabelText(int32_t) override { return "unmatched"; }
  bool indexLists(std::vector<int32_t>& first, std::vector<int32_t>& second) override;

  int32_t loadFlags() const { return flags_; }

 private:
  // The member's name as the header shows it.
  std::string headerName(const series& member) const;
  std::string labelText(int32_t dataRow) const;
  std::string dataText(const series& member, int32_t row) const;
  int32_t sourceRowCount() const;

  std::string listName_;
  std::vector<series*> list_;
  const std::vector<int32_t>* rowMap_ = nullptr;
  sample* labelSample_ = nullptr;
  const std::vector<int32_t>* targetMap_ = nullptr;
  int32_t flags_ = 0;
  std::string renameText_;
  std::string exclusions_;
  int32_t headerRows_ = 2;
  int32_t labelColumns_ = 1;
  std::string cell_;
};

}  // namespace tamrix
