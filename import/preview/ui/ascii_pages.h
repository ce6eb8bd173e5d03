#pragma once
// The text pages of the import wizard: rows and columns ("IO_ASCII_PAGE1",
// with the line options dialog "IO_ASCII_OPTIONS"), delimiters
// ("IO_ASCII_PAGE2_DELIM") and the column headers and column info that end
// every wizard ("IO_ASCII_PAGE3").

#include <cstdint>
#include <string>

#include "gui/dialogs/dialog_window.h"
#include "import/preview/ui/data_display_page.h"
#include "import/preview/ui/data_display_wizard.h"

namespace tamrix::importui {

inline constexpr const char* kFirstTextPageTemplate = "IO_ASCII_PAGE1";
inline constexpr const char* kLineOptionsTemplate = "IO_ASCII_OPTIONS";
inline constexpr const char* kDelimitedPageTemplate = "IO_ASCII_PAGE2_DELIM";
inline constexpr const char* kLastPageTemplate = "IO_ASCII_PAGE3";

namespace asciipage {
// First text page.
inline constexpr int32_t kRowGroup = 6459;
inline constexpr int32_t kRowQuestion = 6458;
inline constexpr int32_t kLines = 6418;
inline constexpr int32_t kCharacters = 6419;
inline constexpr int32_t kValues = 6402;
inline constexpr int32_t kLinesLabel = 6430;
inline constexpr int32_t kLinesField = 6451;
inline constexpr int32_t kAdvanced = 6452;
inline constexpr int32_t kCharsLabel = 6431;
inline constexpr int32_t kCharsField = 6428;
inline constexpr int32_t kValuesLabel = 6432;
inline constexpr int32_t kValuesField = 6429;
inline constexpr int32_t kDelimited = 6406;
inline constexpr int32_t kFixedWidth = 6407;
inline constexpr int32_t kExplicitFormat = 6408;
inline constexpr int32_t kSkipLabel = 6450;
inline constexpr int32_t kShowRowOptions = 6457;
// Line options.
inline constexpr int32_t kIgnoreEmpty = 6417;
inline constexpr int32_t kRemoveComments = 6411;
inline constexpr int32_t kCommentLabel = 6441;
inline constexpr int32_t kCommentField = 6404;
inline constexpr int32_t kTabLabel = 6439;
inline constexpr int32_t kTabField = 6423;
// Delimiter page.
inline constexpr int32_t kStandard = 6400;
inline constexpr int32_t kCustom = 6420;
inline constexpr int32_t kStandardList = 6414;
inline constexpr int32_t kCustomHint = 6442;
inline constexpr int32_t kCustomField = 6433;
inline constexpr int32_t kMultipleAsOne = 6405;
inline constexpr int32_t kKeepQuoted = 6434;
inline constexpr int32_t kQuoteLabel = 6440;
inline constexpr int32_t kQuoteList = 6413;
inline constexpr int32_t kDecimalComma = 6478;
// Last page.
inline constexpr int32_t kHeaderLines = 6435;
inline constexpr int32_t kHeaderTypeLabel = 6443;
inline constexpr int32_t kHeaderType = 6421;
inline constexpr int32_t kClearColumnInfo = 6449;
inline constexpr int32_t kNaField = 6436;
inline constexpr int32_t kNameLabel = 6445;
inline constexpr int32_t kNameField = 6403;
inline constexpr int32_t kDescriptionLabel = 6447;
inline constexpr int32_t kDescriptionField = 6416;
inline constexpr int32_t kTypeLabel = 6446;
inline constexpr int32_t kTypeList = 6401;
}  // namespace asciipage

// The line options of the first text page.
struct LineOptions {
  int32_t skipEmptyLines = 1;
  int32_t commentSet = 0;
  std::string commentText;
  int32_t tabWidth = 8;
};

class AsciiOptionDialog final : public gui::DialogWindow {
 public:
  AsciiOptionDialog(LineOptions& options, QWidget* owner);

 protected:
  void onInitialise() override;
  bool exchangeData(bool save) override;

 private:
  void takeCommentFlag();
  LineOptions& options_;
  LineOptions working_;
};

class AsciiDlgPage final : public DataDisplayPage {
 public:
  AsciiDlgPage(AsciiReadDialog& wizard, IDataPreview& preview, ReadSpec& spec, const WizardPageSetup& setup);
  int32_t previewMode() const override;
  int32_t refreshPreview(int32_t flag) override;
  bool validatePage() override;
  bool exchangeData(bool save) override;
  void onSetActive() override;
  bool onWizardNext() override;

 protected:
  void onInitDialog() override;
  void onCommand(int32_t id) override;
  void onSkipChanged() override;

 private:
  void enableForRecordType();
  void forgetDetection();
  void onRowType(int32_t type);
  void onNumberField(int32_t id);
  WizardPageSetup setup_;
};

class AsciiDlgPageDelimited final : public DataDisplayPage {
 public:
  AsciiDlgPageDelimited(AsciiReadDialog& wizard, IDataPreview& preview, ReadSpec& spec,
                        const WizardPageSetup& setup);
  int32_t previewMode() const override { return 2; }
  bool exchangeData(bool save) override;
  void onSetActive() override;

 protected:
  void onInitDialog() override;

 private:
  void enableCustom(bool custom);
  void onQuotes();
  WizardPageSetup setup_;
  bool filling_ = false;
};

class AsciiDlgPage3 final : public DataDisplayPage {
 public:
  AsciiDlgPage3(AsciiReadDialog& wizard, IDataPreview& preview, ReadSpec& spec, const WizardPageSetup& setup);
  int32_t previewMode() const override { return 0; }
  int32_t refreshPreview(int32_t flag) override;
  bool validatePage() override;
  bool exchangeData(bool save) override;
  void onSetActive() override;
  bool onWizardNext() override;
  int32_t columnSelected(int32_t column, int32_t setFocus) override;

 protected:
  void onInitDialog() override;
  void onCommand(int32_t id) override;

 private:
  std::string currentName(int32_t column, bool description) const;
  void onColumnText(bool description);
  void onTypeChosen();
  void onHeaderLines();
  WizardPageSetup setup_;
  bool isSpreadsheet_ = false;
  int32_t nameCaret_ = -1;
  int32_t descriptionCaret_ = -1;
  bool updatingName_ = false;
  bool updatingDescription_ = false;
  bool fillName_ = true;
};

// Registers the templates and the pages of this file with the wizard.
void registerAsciiPages();

}  // namespace tamrix::importui
