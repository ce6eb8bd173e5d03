#pragma once
// The smaller pages of the graph options sheet: sample breaks and panel
// display (GrSamplePage, "GRT_GLOBAL_SAMPLE", group 0x100000), the export
// defaults (GrMetafilePage, "GRT_GLOBAL_EXPORT"), the update rules of a
// live graph (GrLiveUpdatePage, "GRT_AUTOUPDATE") or the note that a graph
// is not linked to data (GrNoUpdatePage, "GRT_NOUPDATE"), and whether
// freezing asks for the update rules (GrFreezePromptPage,
// "GRT_GLOBALFREEZE"). The last four edit records of the session, not the
// attribute set.

#include <cstdint>

#include "graph/pages/option_session.h"
#include "graph/ui/graph_option_page.h"

namespace tamrix {

namespace settingsctl {
inline constexpr int32_t kDrop = 590;
inline constexpr int32_t kPad = 591;
inline constexpr int32_t kSegment = 594;
inline constexpr int32_t kConnect = 473;
inline constexpr int32_t kPanelMode = 597;
inline constexpr int32_t kPanelBand = 598;
inline constexpr int32_t kPanelBandLabel = 599;

inline constexpr int32_t kFileType = 3709;
inline constexpr int32_t kUnits = 3706;
inline constexpr int32_t kBoundingBox = 3701;
inline constexpr int32_t kKern = 582;
inline constexpr int32_t kSingleBlock = 583;
inline constexpr int32_t kColour = 578;
inline constexpr int32_t kShowOnCopy = 584;

inline constexpr int32_t kOff = 1100;
inline constexpr int32_t kDataChanges = 1101;
inline constexpr int32_t kDataOrSample = 1102;
inline constexpr int32_t kSampleText = 1103;
inline constexpr int32_t kAutomatic = 1105;
inline constexpr int32_t kManual = 1106;
inline constexpr int32_t kSampleLabel = 1107;
inline constexpr int32_t kFreezePrompt = 1104;
}  // namespace settingsctl

// The page of sample breaks and panel display ("GRT_GLOBAL_SAMPLE").
class GrSamplePage final : public GrOptPage {
 public:
  GrSamplePage(gui::TreePropertySheet& sheet, GrOptionSession& session);

 protected:
  void onInitialise() override;
  void loadControls() override;
  void onControl(int32_t id) override;
};

// The page of the export defaults ("GRT_GLOBAL_EXPORT").
class GrMetafilePage final : public GrOptPage {
 public:
  GrMetafilePage(gui::TreePropertySheet& sheet, GrOptionSession& session);
  // Undo Page follows this page's own changes since it was last shown.
  bool canUndo() const override { return changed_; }
  void undoPage() override;
  void loadPage() override;

 protected:
  void onInitialise() override;
  void loadControls() override;
  void onControl(int32_t id) override;

 private:
  void fillUnits();
  GraphExportSettings backup_;
  bool changed_ = false;
};

// The update rules of a live graph ("GRT_AUTOUPDATE").
class GrLiveUpdatePage final : public GrOptPage {
 public:
  GrLiveUpdatePage(gui::TreePropertySheet& sheet, GrOptionSession& session);
  bool savePage(gui::SaveKind kind) override;
  bool commitPage() override;

 protected:
  void onInitialise() override;
  void loadControls() override;
  void onControl(int32_t id) override;

 private:
  void loadRecord();
  void storeRecord();
};

// The note that a graph is not linked to data ("GRT_NOUPDATE").
class GrNoUpdatePage final : public GrOptPage {
 public:
  GrNoUpdatePage(gui::TreePropertySheet& sheet, GrOptionSession& session);
};

// Whether freezing a graph asks for its update rules ("GRT_GLOBALFREEZE").
class GrFreezePromptPage final : public GrOptPage {
 public:
  GrFreezePromptPage(gui::TreePropertySheet& sheet, GrOptionSession& session);

 protected:
  void onInitialise() override;
  void loadControls() override;
  void onControl(int32_t id) override;
};

}  // namespace tamrix
