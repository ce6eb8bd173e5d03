#pragma once
// The spreadsheet of a pool's series: one column per pool series, one row
// per cross-section member and observation, stacked member by member (or,
// with the pool's wide display flag, date by date). The headings follow the
// first cross-section's series' justification. Row labels join the
// member's identifier and the observation's label with a hyphen (_US-1990).
// The view owns the stacked list it shows; a number typed into a cell goes
// into the member's series.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "output/table/sheet_view_commands.h"
#include "sets/lists/list_sheet.h"

namespace tamrix {

class Pool;
class PoolList;
class vstring;

namespace poolsheet {
// Display flag bits of the pool (display byte 0).
inline constexpr uint8_t kSampleOnlyBit = 0x01;
inline constexpr uint8_t kEditModeBit = 0x02;
inline constexpr uint8_t kStackedByDateBit = 0x08;
}  // namespace poolsheet

class PoolSpreadSheet : public ListSpreadSheet, public SheetViewCommands {
 public:
  PoolSpreadSheet(Pool& pool, std::unique_ptr<PoolList> list);
  ~PoolSpreadSheet() override;
  PoolSpreadSheet(const PoolSpreadSheet&) = delete;
  PoolSpreadSheet& operator=(const PoolSpreadSheet&) = delete;

  nobject* sourceObject() const override;
  // The first cross-section's members, whose formats head the columns.
  const series_list* list() const override;
  // Lays the sheet out again from the pool's display flags: the current
  // sample's observations when sample-only is set, else all of them.
  void rebuild();
  bool isSampleOnly() const { return sampleOnly_; }
  bool isStackedByDate() const { return byDate_; }
  // The window's Smpl+/- and Order+/-: the pool's display flags switched,
  // the sheet laid out again.
  void toggleSampleOnly() override;
  void toggleWideLayout() override;
  // The member and the page observation of a row (from 1); -1 beyond them.
  int32_t memberAt(int32_t row) const;
  int32_t observationAt(int32_t row) const;

  void setTextChars(int32_t c, int32_t r, const char* chars) override;
  // The edit mode is the sheet's while it lives (the pane switches it) and
  // the pool's in between, so that the next sheet opens in it.
  void touch() override;

 private:
  Pool* pool_;
  std::unique_ptr<PoolList> list_;
  std::vector<int32_t> obsIndex_;
  bool sampleOnly_ = false;
  bool byDate_ = false;
  bool laidOut_ = false;
};

// The SHEET view of a pool: the pool series listed (the pool's default list
// when none is given; PROMPT asks), unexpanded; null with the error pending
// when the list cannot be made.
PoolSpreadSheet* makePoolSpreadSheet(Pool& pool, const std::string& list, std::span<const vstring> options);

}  // namespace tamrix
