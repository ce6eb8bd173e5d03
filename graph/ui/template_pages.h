#pragma once
// The template management page of the graph options sheet
// (GrTemplateManagePage, "GRT_TEMPLATE_MANAGE", group 0x10000): the
// predefined and user templates, the graphs of the page, and adding a
// graph as a user template or removing user templates.

#include <cstdint>
#include <string>
#include <vector>

#include "graph/ui/graph_option_page.h"

namespace tamrix {

namespace templatectl {
inline constexpr int32_t kTemplates = 425;
inline constexpr int32_t kGraphs = 426;
inline constexpr int32_t kGraphsLabel = 446;
inline constexpr int32_t kLeftOutNote = 421;
inline constexpr int32_t kNameLabel = 422;
inline constexpr int32_t kName = 423;
inline constexpr int32_t kAdd = 437;
inline constexpr int32_t kAddLabel = 438;
inline constexpr int32_t kRemove = 427;
inline constexpr int32_t kRemoveLabel = 439;
inline constexpr int32_t kRemoveAll = 428;
inline constexpr int32_t kRemoveAllLabel = 429;
// The apply page.
inline constexpr int32_t kBold = 434;
inline constexpr int32_t kWide = 435;
inline constexpr int32_t kEnglish = 447;
inline constexpr int32_t kOptionsGroup = 448;
inline constexpr int32_t kApplyAxis = 449;
inline constexpr int32_t kApplyLegend = 450;
inline constexpr int32_t kKeepObjects = 430;
inline constexpr int32_t kRestyleObjects = 431;
inline constexpr int32_t kReplaceObjects = 432;
inline constexpr int32_t kObjectsGroup = 433;
inline constexpr int32_t kObjectsNote = 436;
// The object defaults page.
inline constexpr int32_t kShadeColour = 637;
inline constexpr int32_t kLineColour = 634;
inline constexpr int32_t kLinePattern = 632;
inline constexpr int32_t kLineWidth = 635;
inline constexpr int32_t kTextFill = 511;
inline constexpr int32_t kTextFrame = 510;
inline constexpr int32_t kExistingLines = 488;
inline constexpr int32_t kExistingTexts = 489;
}  // namespace templatectl

class LColorCombo;

// The look new text and line/shade objects start from (GrObjectPage,
// "GRT_OBJECT", group 0x20000), and whether the objects already in the
// graph take it at commit; those changes are not undone.
class GrObjectPage final : public GrOptPage {
 public:
  GrObjectPage(gui::TreePropertySheet& sheet, GrOptionSession& session, bool global);

 protected:
  void onInitialise() override;
  void loadControls() override;
  void onControl(int32_t id) override;

 private:
  bool global_;
  LColorCombo* colours_[4] = {};
};

// The entries of the two lists both template pages show: predefined names
// from `firstPredefined` on, then the user templates; the page's graphs by
// their lower-cased names, without the graph being edited and those named
// like an entry of the first list.
struct TemplateLists {
  std::vector<std::string> templates;
  std::vector<std::string> graphs;
  bool graphLeftOut = false;
};
TemplateLists templateLists(int32_t firstPredefined, const Graph* editing);

// Applies a predefined or user template, or another graph of the page, to
// the graph edited (GrTemplateApplyPage, "GRT_TEMPLATE_APPLY", group
// 0x8000, standing for every group). Each choice asks first; the object
// choices are carried out when the sheet commits.
class GrTemplateApplyPage final : public GrOptPage {
 public:
  // `global`: on the defaults sheet, where the template goes into the
  // global defaults and "Global Defaults" itself is not offered.
  GrTemplateApplyPage(gui::TreePropertySheet& sheet, GrOptionSession& session, bool global = false);

  const std::string& chosenTemplate() const { return chosen_; }
  void loadPage() override;

 protected:
  void onInitialise() override;
  void loadControls() override;
  void onControl(int32_t id) override;
  void afterUndo() override;

 private:
  void refreshLists();
  void resetTemplateChoice(bool keepObjects);
  void applyChosenTemplate();
  void setObjectOptions();
  // The template's change: every group, less the axis settings or the
  // legend texts the boxes keep.
  void noteTemplateChange();

  bool global_;
  std::string chosen_;
  bool applyAxis_ = false;
  bool applyLegend_ = false;
};

// The template management page of the graph options sheet
// ("GRT_TEMPLATE_MANAGE").
class GrTemplateManagePage final : public GrOptPage {
 public:
  GrTemplateManagePage(gui::TreePropertySheet& sheet, GrOptionSession& session);

  // "Add": the selected graph saved under the typed name; true when saved
  // or kept.
  bool addTemplate();
  // The apply page of the same sheet, whose choice a replaced or removed
  // template no longer describes.
  void setApplyPage(const GrTemplateApplyPage* page) { applyPage_ = page; }
  void refill();

 protected:
  void onInitialise() override;
  void loadControls() override;
  void onCommand(int32_t id) override;
  void onControl(int32_t id) override;

 private:
  // A template of that name went or changed.
  void templateChanged(std::string_view name);
  const GrTemplateApplyPage* applyPage_ = nullptr;
};

}  // namespace tamrix
