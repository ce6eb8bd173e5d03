#pragma once
// The quick fonts page of the graph options sheet (GrFontPage, "GRT_FONT",
// group 0x100000): one font chosen by face, style, size and effects, put
// at commit into the fonts the "Apply to" boxes name (axes, text objects,
// legend, observation labels) of the graph and of every member of a
// multiple graph. Changes to existing text objects are not undone.

#include <cstdint>
#include <string>

#include "graph/device/face_table.h"
#include "graph/ui/graph_option_page.h"

namespace tamrix {

namespace fontctl {
inline constexpr int32_t kFace = 6458;
inline constexpr int32_t kSize = 6460;
inline constexpr int32_t kStyle = 6461;
inline constexpr int32_t kStrikeOut = 6450;
inline constexpr int32_t kUnderline = 6451;
inline constexpr int32_t kSample = 6419;
inline constexpr int32_t kAxes = 433;
inline constexpr int32_t kTexts = 434;
inline constexpr int32_t kLegend = 435;
inline constexpr int32_t kObsLabels = 436;
}  // namespace fontctl

// The quick fonts page of the graph options sheet ("GRT_FONT").
class GrFontPage final : public GrOptPage {
 public:
  // `global`: on the defaults sheet, where the fonts of the defaults change.
  GrFontPage(gui::TreePropertySheet& sheet, GrOptionSession& session, bool global = false);

  // Leaving through the tree asks before the chosen fonts are applied.
  bool savePage(gui::SaveKind kind) override;
  bool commitPage() override;
  void undoPage() override;
  // The font as the controls describe it, in graph units.
  LogFont chosenFont() const;

 protected:
  void onInitialise() override;
  void loadControls() override;
  void onControl(int32_t id) override;

 private:
  void loadFont(const GrFontRef& font);
  bool anyTarget() const;
  void clearTargets();
  void showSample();

  LogFont font_;
  bool changed_ = false;
};

}  // namespace tamrix
