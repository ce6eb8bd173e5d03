#pragma once
// The legend page of the graph options sheet (GrLegendAttrPage,
// "GRT_LEGENDATTR", or "GRT_GLOBAL_LEGENDATTR" for the global defaults,
// group 0x200): whether the legend shows, where, in a box or not, and in
// how many columns.

#include <cstdint>

#include "graph/ui/graph_option_page.h"

namespace tamrix {

class GrLegendEditCtrl;

namespace legendctl {
inline constexpr int32_t kDisplay = 390;
inline constexpr int32_t kPlacement = 690;
inline constexpr int32_t kX = 428;
inline constexpr int32_t kY = 429;
inline constexpr int32_t kXLabel = 518;
inline constexpr int32_t kYLabel = 519;
inline constexpr int32_t kInBox = 696;
inline constexpr int32_t kColumns = 697;
inline constexpr int32_t kColumnsLabel = 698;
inline constexpr int32_t kFontButton = 158;
inline constexpr int32_t kEntries = 493;
inline constexpr int32_t kEntriesGroup = 549;
}  // namespace legendctl

// The legend page of the graph options sheet ("GRT_LEGENDATTR").
class GrLegendAttrPage final : public GrSerSelectPage {
 public:
  GrLegendAttrPage(gui::TreePropertySheet& sheet, GrOptionSession& session, bool global);
  // The legend entries, one row per series: "#" and the entry's text,
  // edited in place; null when the page offers no list.
  GrLegendEditCtrl* entryList() const { return entries_; }

 protected:
  void onInitialise() override;
  void loadControls() override;
  void onControl(int32_t id) override;
  FontTarget fontTarget() override;

 private:
  void readCoordinate(int32_t control);
  void fillEntries();

  bool global_;
  GrLegendEditCtrl* entries_ = nullptr;
};

}  // namespace tamrix
