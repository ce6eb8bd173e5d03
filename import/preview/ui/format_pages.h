#pragma once
// The wizard pages of fixed-width and explicitly formatted text and of
// binary files: column breaks edited with the mouse ("IO_ASCII_PAGE2_FIXED"),
// a format statement in one of three languages ("IO_ASCII_PAGE2_FORMATTED"),
// and the binary file's options with its statement ("IO_BINARY_PAGE").

#include <cstdint>

#include "import/preview/data_preview.h"
#include "import/preview/ui/data_display_page.h"
#include "import/preview/ui/data_display_wizard.h"

namespace tamrix::importui {

inline constexpr const char* kFixedPageTemplate = "IO_ASCII_PAGE2_FIXED";
inline constexpr const char* kFormattedPageTemplate = "IO_ASCII_PAGE2_FORMATTED";
inline constexpr const char* kBinaryPageTemplate = "IO_BINARY_PAGE";

namespace formatpage {
inline constexpr int32_t kUndoColumnEdits = 6448;
inline constexpr int32_t kLanguageList = 6422;
inline constexpr int32_t kExample = 6483;
inline constexpr int32_t kStatement = 6437;
inline constexpr int32_t kUpdatePreview = 6438;
inline constexpr int32_t kUnformatted = 6462;
inline constexpr int32_t kBinaryUnformatted = 6481;
inline constexpr int32_t kEndianness = 6460;
inline constexpr int32_t kStringType = 6461;
inline constexpr int32_t kSkipLabel = 6450;
}  // namespace formatpage

inline constexpr int32_t kInvalidFormatStringError = 1525;
inline constexpr int32_t kMissingFormatStringError = 1556;

class AsciiDlgPageFixed final : public DataDisplayPage {
 public:
  AsciiDlgPageFixed(AsciiReadDialog& wizard, IDataPreview& preview, ReadSpec& spec, const WizardPageSetup& setup);
  // Undivided lines with the breaks editable.
  int32_t previewMode() const override { return kPreviewBreakEditing | kPreviewUndivided; }
  void onSetActive() override;
  bool onWizardBack() override;
  bool onWizardNext() override;
  bool onWizardFinish() override;
  void columnBreaksChanged(bool differsFromBaseline) override;

 protected:
  void onInitDialog() override;
  void onCommand(int32_t id) override;

 private:
  WizardPageSetup setup_;
  bool firstShowing_ = true;
};

// The format-applied flag of both statement pages: the preview shows the
// statement applied (raw names) or each record undivided.
class AsciiDlgPageFormatted final : public DataDisplayPage {
 public:
  AsciiDlgPageFormatted(AsciiReadDialog& wizard, IDataPreview& preview, ReadSpec& spec,
                        const WizardPageSetup& setup);
  int32_t previewMode() const override { return formatApplied_ ? kPreviewRawNames : kPreviewUndivided; }
  bool exchangeData(bool save) override;
  void onSetActive() override;
  bool onWizardNext() override;
  bool formatApplied() const { return formatApplied_; }

 protected:
  void onInitDialog() override;
  void onCommand(int32_t id) override;

 private:
  void showExample();
  void updatePreview();
  WizardPageSetup setup_;
  bool formatApplied_ = false;
};

class AsciiDlgPageBinary final : public DataDisplayPage {
 public:
  AsciiDlgPageBinary(AsciiReadDialog& wizard, IDataPreview& preview, ReadSpec& spec, const WizardPageSetup& setup);
  int32_t previewMode() const override { return formatApplied_ ? kPreviewRawNames : kPreviewUndivided; }
  bool exchangeData(bool save) override;
  void onSetActive() override;
  bool onWizardNext() override;
  bool onWizardFinish() override;
  bool formatApplied() const { return formatApplied_; }
  // The statement in the program's own format language, applied at once;
  // an empty one is error 1525 and shows the records undivided.
  void applyFormat();

 protected:
  void onInitDialog() override;
  void onCommand(int32_t id) override;

 private:
  WizardPageSetup setup_;
  bool formatApplied_ = false;
};

// Registers the templates and the pages of this file with the wizard.
void registerFormatPages();

}  // namespace tamrix::importui
