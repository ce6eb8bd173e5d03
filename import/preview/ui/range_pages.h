#pragma once
// The first wizard pages of spreadsheet and HTML sources: which cells of a
// workbook to read, a predefined range or one given by sheet and corners
// stepped by held arrow buttons ("IO_EXCEL_PAGE"), and which table of a
// document ("IO_HTML_PAGE").

#include <QPushButton>
#include <array>
#include <cstdint>
#include <memory>

#include "import/preview/data_preview.h"
#include "import/preview/ui/data_display_page.h"
#include "import/preview/ui/data_display_wizard.h"

namespace tamrix::ui::qt {
class TimerSet;
}

namespace tamrix::importui {

inline constexpr const char* kSpreadsheetPageTemplate = "IO_EXCEL_PAGE";
inline constexpr const char* kHtmlPageTemplate = "IO_HTML_PAGE";

namespace rangepage {
inline constexpr int32_t kPredefined = 6472;
inline constexpr int32_t kPredefinedList = 6475;
inline constexpr int32_t kCustom = 6473;
inline constexpr int32_t kRangeField = 6476;
inline constexpr int32_t kSheetLabel = 6478;
inline constexpr int32_t kSheetList = 6471;
inline constexpr int32_t kStartLabel = 6479;
inline constexpr int32_t kStartField = 6474;
inline constexpr int32_t kStartUp = 6464;
inline constexpr int32_t kStartDown = 6466;
inline constexpr int32_t kStartLeft = 6477;
inline constexpr int32_t kStartRight = 6465;
inline constexpr int32_t kEndLabel = 6480;
inline constexpr int32_t kEndField = 6467;
inline constexpr int32_t kEndUp = 6468;
inline constexpr int32_t kEndDown = 6470;
inline constexpr int32_t kEndLeft = 6463;
inline constexpr int32_t kEndRight = 6469;
inline constexpr int32_t kTableList = 6482;
inline constexpr int32_t kStepTimer = 991;
inline constexpr int32_t kFirstStepDelay = 600;
inline constexpr int32_t kRepeatDelay = 100;
}  // namespace rangepage

class AsciiDlgPageExcel;

// An arrow button that steps a cell field once when pressed, again after
// 600 ms and then every 100 ms while held, pausing while the pointer is
// outside it.
class ExcelButton final : public QPushButton {
 public:
  ExcelButton(AsciiDlgPageExcel& page, int32_t fieldId, int32_t direction, QWidget* parent);
  ~ExcelButton() override;
  bool isHeld() const { return held_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void onTimer(int32_t id);
  void step();

  AsciiDlgPageExcel& page_;
  int32_t fieldId_;
  int32_t direction_;
  bool held_ = false;
  bool inside_ = false;
  bool stepping_ = false;
  std::unique_ptr<ui::qt::TimerSet> timers_;
};

class AsciiDlgPageExcel final : public DataDisplayPage {
 public:
  AsciiDlgPageExcel(AsciiReadDialog& wizard, IDataPreview& preview, ReadSpec& spec, const WizardPageSetup& setup);
  ~AsciiDlgPageExcel() override;
  int32_t previewMode() const override { return kPreviewRangePage | kPreviewRawNames; }
  int32_t refreshPreview(int32_t flag) override;
  bool exchangeData(bool save) override;
  void onSetActive() override;
  bool onWizardFinish() override;

  // 0 when the range is not valid, 1 when nothing changed, else the
  // refresh's result; `focusId` is the control whose text is read.
  int32_t applyRange(int32_t flag, int32_t focusId);
  // One step of the start (6474) or end (6467) cell in a direction.
  void stepCell(int32_t fieldId, int32_t direction);
  void showRangeMode();
  ExcelButton* arrow(int32_t id) const;
  // Next becomes the default button (an arrow was pressed).
  void makeNextDefault();

 protected:
  void onInitDialog() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int32_t focusedRangeControl() const;
  void rewriteRangeControls(int32_t exceptId);
  void rewriteField(int32_t id);
  void onFieldLeft(int32_t id);

  WizardPageSetup setup_;
  bool predefinedApplied_ = false;
  std::array<ExcelButton*, 8> arrows_{};
};

class AsciiDlgPageHtml final : public DataDisplayPage {
 public:
  AsciiDlgPageHtml(AsciiReadDialog& wizard, IDataPreview& preview, ReadSpec& spec, const WizardPageSetup& setup);
  int32_t previewMode() const override { return kPreviewRawNames; }
  int32_t refreshPreview(int32_t flag) override;
  bool exchangeData(bool save) override;
  void onSetActive() override;

 protected:
  void onInitDialog() override;

 private:
  WizardPageSetup setup_;
  bool activating_ = false;
};

// Registers the templates and the pages of this file with the wizard.
void registerRangePages();

}  // namespace tamrix::importui
