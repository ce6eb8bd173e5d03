#pragma once
// The import wizard run offscreen over a dataset source, driven by a script
// from inside its modal loop; message boxes are recorded and answered OK.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dataset/api/dataset_exports.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/modal_window.h"
#include "gui/qt_backend.h"
#include "import/preview/ds_data_preview.h"
#include "import/preview/import_wizard.h"
#include "import/preview/read_spec.h"
#include "import/preview/ui/data_display_page.h"
#include "import/preview/ui/data_display_wizard.h"
#include "platform/testing/test_support.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"

namespace tamrix::testing {

using importui::AsciiReadDialog;
using importui::DataDisplayPage;

inline std::string testDataFile(const char* name) {
  return std::string(TAMRIX_IMPORT_TEST_DATA_DIR) + "/preview/" + name;
}

inline std::string title(const QWidget& w) { return ui::qt::fromQString(w.windowTitle()); }

inline DataDisplayPage* shownPage(AsciiReadDialog& sheet) {
  return dynamic_cast<DataDisplayPage*>(sheet.page(sheet.currentPage()));
}

// A click on a radio button or check box lands on its label, not on the
// empty rest of its template cell.
inline void clickOption(AsciiReadDialog& sheet, int32_t id) {
  QWidget* option = sheet.item(id);
  ASSERT_NE(option, nullptr) << id;
  QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
}

inline void click(AsciiReadDialog& sheet, int32_t id) {
  auto* button = dynamic_cast<QAbstractButton*>(sheet.item(id));
  ASSERT_NE(button, nullptr) << id;
  QTest::mouseClick(button, Qt::LeftButton);
}

class WizardFixture : public ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    previousBackend_ = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
  }
  // Opens the source for the wizard's preview; its ReadSpec is of the format.
  void openSource(const std::string& path, int32_t format) {
    spec_.reset(format);
    ASSERT_EQ(DsOpenDataset(&dataset_, format, path.c_str(), DS_DISPOSITION_OPEN, DS_ACCESS_READ_ONLY, "", "",
                            "", 0, 0, 0),
              0)
        << path;
    preview_ = std::make_unique<DsDataPreview>(dataset_);
  }
  void TearDown() override {
    (void)gui::installModalRunner(previousRunner_);
    preview_.reset();
    if (dataset_ != nullptr) (void)DsCloseDataset(dataset_);
    (void)ui::installUiBackend(std::move(previousBackend_));
    ThreadErrorFixture::TearDown();
  }

  // Runs the wizard; `script` drives it from inside its modal loop and the
  // wizard is cancelled when the script leaves it open. Message boxes are
  // recorded and answered OK.
  int32_t run(const std::function<void(AsciiReadDialog&)>& script, ImportWizardRequest request = {}) {
    previousRunner_ = gui::installModalRunner([this, script](gui::ModalWindow& w) -> int32_t {
      if (auto* sheet = dynamic_cast<AsciiReadDialog*>(&w)) {
        QTimer::singleShot(0, sheet, [sheet, script] {
          script(*sheet);
          if (!sheet->hasEnded()) sheet->endDialog(2);
        });
        return sheet->exec();
      }
      if (otherDialog_) return otherDialog_(w);
      w.initialise();
      messages_.push_back(w.describe());
      return 1;
    });
    request.preview = preview_.get();
    request.spec = &spec_;
    request.windowPosition = &position_;
    request.captionFormatId = spec_.formatId;
    request.pageCount = &pageCount_;
    return runImportWizard(request);
  }

  ::Dataset* dataset_ = nullptr;
  std::unique_ptr<DsDataPreview> preview_;
  ReadSpec spec_{113};
  std::array<int32_t, 2> position_{-99, -99};
  int32_t pageCount_ = 0;
  std::vector<std::string> messages_;
  // Answers the dialogs other than the wizard; unset: message boxes, OK.
  std::function<int32_t(gui::ModalWindow&)> otherDialog_;
  gui::ModalRunner previousRunner_;
  std::unique_ptr<ui::UiBackend> previousBackend_;
};

}  // namespace tamrix::testing
