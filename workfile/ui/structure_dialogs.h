#pragma once
// The workfile structure dialog ("WF_STRUCT_COMB1"; the import dialog embeds
// "WF_STRUCT_COMB2") and the workfile creation dialog ("WF_STRUCT_CREATE")
// over their records: which controls a structure type and frequency show,
// the start and end texts across a change of frequency, and the balance
// boxes' wording; and the page-create-by-identifiers dialog
// ("WF_INDEX_CREATE") over its request. installStructureDialogs makes
// PAGESTRUCT, WFCREATE and PAGECREATE ask them.

#include <QRect>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "gui/dialogs/dialog_window.h"
#include "workfile/pages/structure_dialog_data.h"

namespace tamrix {

namespace structdlg {
inline constexpr std::string_view kStructTemplate = "WF_STRUCT_COMB1";
inline constexpr std::string_view kImportStructTemplate = "WF_STRUCT_COMB2";
inline constexpr std::string_view kCreateTemplate = "WF_STRUCT_CREATE";

inline constexpr int32_t kType = 6001;
inline constexpr int32_t kDateSeries = 6006;
inline constexpr int32_t kCrossSectionIds = 6008;
inline constexpr int32_t kIdentifiers = 6009;
inline constexpr int32_t kIdStart = 6015;
inline constexpr int32_t kIdEnd = 6016;
inline constexpr int32_t kDatedBetween = 6017;
inline constexpr int32_t kDatedStarts = 6018;
inline constexpr int32_t kDatedEnds = 6019;
inline constexpr int32_t kUndatedBetween = 6020;
inline constexpr int32_t kUndatedStarts = 6021;
inline constexpr int32_t kUndatedEnds = 6022;
inline constexpr int32_t kInsertRegular = 6023;
inline constexpr int32_t kRemoveGaps = 6025;
inline constexpr int32_t kFrequency = 6029;
inline constexpr int32_t kRegularStart = 6031;
inline constexpr int32_t kRegularEnd = 6033;
inline constexpr int32_t kDateSeriesFrequency = 6035;
inline constexpr int32_t kObservations = 6037;
inline constexpr int32_t kCrossSections = 6039;
inline constexpr int32_t kPanelDateSeries = 6046;
inline constexpr int32_t kFirstDay = 6047;
inline constexpr int32_t kLastDay = 6048;
inline constexpr int32_t kStartTime = 6049;
inline constexpr int32_t kEndTime = 6050;
inline constexpr int32_t kMultiYear = 6051;
inline constexpr int32_t kIntraday = 6052;
inline constexpr int32_t kWindowBox = 6053;
// The labels that come and go with their fields.
inline constexpr int32_t kFrequencyLabel = 6060;
inline constexpr int32_t kObservationsLabel = 6061;
inline constexpr int32_t kStartLabel = 6062;
inline constexpr int32_t kEndLabel = 6063;
inline constexpr int32_t kDateSeriesLabel = 6064;
inline constexpr int32_t kCrossSectionLabel = 6065;
inline constexpr int32_t kIdentifiersLabel = 6066;
inline constexpr int32_t kDateFrequencyLabel = 6067;
inline constexpr int32_t kCrossSectionsLabel = 6068;
inline constexpr int32_t kPageName = 1268;
inline constexpr int32_t kWorkfileName = 1269;
}  // namespace structdlg

namespace idcreatedlg {
inline constexpr std::string_view kTemplate = "WF_INDEX_CREATE";
inline constexpr int32_t kMethod = 6170;
inline constexpr int32_t kDateId = 6171;
inline constexpr int32_t kIdSeries = 6172;
inline constexpr int32_t kIdSeries2 = 6173;
inline constexpr int32_t kPages = 6174;
inline constexpr int32_t kPage2 = 6175;
inline constexpr int32_t kRangeStart = 6176;
inline constexpr int32_t kRangeEnd = 6177;
inline constexpr int32_t kIdSeriesLabel = 6179;
inline constexpr int32_t kDateIdLabel = 6180;
inline constexpr int32_t kPagesLabel = 6181;
inline constexpr int32_t kIdSeries2Label = 6183;
inline constexpr int32_t kPage2Label = 6184;
inline constexpr int32_t kFrequency = 6035;
inline constexpr int32_t kSample = 6044;
// The labels of the date-range controls, shown with them.
inline constexpr int32_t kFrequencyLabel = 6185;
inline constexpr int32_t kStartLabel = 6186;
inline constexpr int32_t kEndLabel = 6187;
inline constexpr int32_t kDaysLabel = 6188;
inline constexpr int32_t kDaysThrough = 6189;
inline constexpr int32_t kTimeLabel = 6190;
inline constexpr int32_t kTimeThrough = 6191;
}  // namespace idcreatedlg

// The workfile structure dialog ("WF_STRUCT_COMB1").
class WFStructDialog : public gui::DialogWindow {
 public:
  // `observer` hears of every change the user makes (the import dialog).
  WFStructDialog(StructDialogData& data, QWidget* owner, std::string_view templateName = structdlg::kStructTemplate,
                 bool fullTypeList = true, std::function<void()> observer = {});

  // The embedding dialog changed the record: show it again.
  void refresh();

 protected:
  void onInitialise() override;
  bool exchangeData(bool save) override;

 private:
  void typeChanged(int32_t type);
  void frequencyChanged(int32_t index);
  void layOut();
  void placeWindowBox(bool belowCrossSections);
  void changed();

  StructDialogData& data_;
  bool fullTypeList_;
  bool embedded_;
  std::function<void()> observer_;
  bool filling_ = false;
  std::vector<QRect> windowBoxPlaces_;  // the range box and its fields as the template puts them
};

// The workfile creation dialog ("WF_STRUCT_CREATE").
class WFCreateDialog : public gui::DialogWindow {
 public:
  WFCreateDialog(CreateDialogData& data, QWidget* owner, std::string_view templateName = structdlg::kCreateTemplate);

 protected:
  void onInitialise() override;
  bool exchangeData(bool save) override;

 private:
  void frequencyChanged(int32_t index);
  void layOut();

  CreateDialogData& data_;
  int32_t openingIndex_;
  RememberedDate start_, end_;
  bool filling_ = false;
};

class PageCreateRequest;

// The page-create-by-identifiers dialog: the method chooses which
// identifier and page fields show, under which labels, lined up from the
// top; the date-range method adds the frequency and its choices.
class WFIndexCreateDialog : public gui::DialogWindow {
 public:
  WFIndexCreateDialog(PageCreateRequest& request, QWidget* owner);

 protected:
  void onInitialise() override;
  bool exchangeData(bool save) override;

 private:
  void layOut();

  PageCreateRequest& request_;
  bool filling_ = false;
  std::vector<QRect> labelRows_, editRows_;  // the field rows as the template puts them
};

void installStructureDialogs();

}  // namespace tamrix
