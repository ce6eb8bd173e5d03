#include "import/preview/ui/data_display_page.h"

#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "import/preview/data_preview.h"
#include "import/preview/import_wizard.h"
#include "import/preview/read_spec.h"
#include "import/preview/ui/data_display_wizard.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/ui_port.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/qt/timer_set.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix::importui {
namespace {

constexpr int32_t kPreviewRows = 100;
constexpr int32_t kSpinTop = 32767;

}  // namespace

DataDisplayPage::DataDisplayPage(std::string_view templateName, AsciiReadDialog& wizard,
                                 IDataPreview& preview, ReadSpec& spec, AsciiDisplayList::StripIds strips)
    : gui::PropertyPage(templateName), wizard_(wizard), preview_(preview), spec_(spec) {
  grid_ = std::make_unique<AsciiDisplayList>(preview, spec, *this, kGridId, strips);
  timers_ = std::make_unique<ui::qt::TimerSet>([this](int32_t id) { onTimer(id); }, this);
}

DataDisplayPage::~DataDisplayPage() = default;

bool DataDisplayPage::exchangeData(bool) {
  exchanged_ = true;
  return true;
}

void DataDisplayPage::onInitDialog() {
  grid_->attach([this](int32_t id) { return item(id); });
}

void DataDisplayPage::onSetActive() {
  if (!initialised_) {
    initialised_ = true;
    onInitDialog();
  }
  if (!exchanged_) (void)exchangeData(false);
}

bool DataDisplayPage::onWizardBack() {
  if (!validatePage()) return false;
  timers_->stop(kRefreshTimer);
  return true;
}

bool DataDisplayPage::onWizardFinish() {
  if (!validatePage() || !numberColumnsAgreed()) return false;
  timers_->stop(kRefreshTimer);
  return true;
}

bool DataDisplayPage::numberColumnsAgreed() {
  const std::vector<int32_t> columns = mostlyMissingNumberColumns(spec_, preview_);
  if (columns.empty()) return true;
  std::string names;
  for (int32_t column : columns) {
    const char* name = preview_.cellText(0, column);
    if (!names.empty()) names += ", ";
    names += name != nullptr && *name != '\0' ? name : "column " + std::to_string(column + 1);
  }
  std::string text = "Most values of " + names + " do not read as numbers and become NA.";
  if (spec_.isTextOrBinary() && spec_.decimalComma == 0)
    text += "\r\n\r\nNumbers written with a decimal comma (25,0385) read with \"Comma as decimal\" on the "
            "delimiter page.";
  text += "\r\n\r\nRead the data as it is?";
  return ui::messageBox("MSG_EXCLAMATION_OC", text.c_str()) == ui::kAnswerOk;
}

bool DataDisplayPage::refreshPending() const { return timers_->isActive(kRefreshTimer); }

void DataDisplayPage::scheduleRefresh() {
  if (refreshNow_) {
    refreshNow_ = false;
    (void)refreshPreview(1);
    return;
  }
  // Starting the timer again restarts it: the reload waits for a pause.
  timers_->start(kRefreshTimer, refreshDelay());
}

void DataDisplayPage::onTimer(int32_t id) {
  if (id != kRefreshTimer) return;
  timers_->stop(kRefreshTimer);
  (void)refreshPreview(1);
}

int32_t runPreviewRefresh(IDataPreview& preview, ReadSpec& spec, int32_t pageBits,
                          const std::function<bool()>& validate, AsciiDisplayList& grid, QWidget* skipField,
                          int32_t& skipCaret, int32_t flag) {
  if (preview.state() == kPreviewLoading) return 0;
  const int32_t bits = previewLoadBits(pageBits, spec);
  if (!validate()) return 0;
  {
    const ui::BusyCursorScope busy;
    preview.load(spec, bits, kPreviewRows);
  }
  if (threadErrorPending()) {
    showThreadError();
    return 0;
  }
  if (skipCaret >= 0) {
    if (auto* field = dynamic_cast<QLineEdit*>(skipField)) field->setCursorPosition(skipCaret);
    skipCaret = -1;
  }
  grid.rebuild(bits, flag);
  grid.repaint();
  grid.invalidateStrips();
  if (threadErrorPending()) showThreadError();
  return 1;
}

int32_t DataDisplayPage::refreshPreview(int32_t flag) {
  ++refreshCount_;
  return runPreviewRefresh(
      preview_, spec_, previewMode(), [this] { return validatePage(); }, *grid_, item(kSkipField), skipCaret_,
      flag);
}

int32_t DataDisplayPage::numberOfField(int32_t id) const {
  QWidget* control = item(id);
  auto* field = dynamic_cast<QLineEdit*>(control);
  if (field == nullptr) return -1;
  const std::string text = ui::qt::fromQString(field->text());
  const vstring value(text.c_str());
  if (text.empty() || !value.isNumericText() || value.parseNumberLenient() != value.parseNumberLenient())
    return -1;
  return value.toInt();
}

void DataDisplayPage::setFieldNumber(int32_t id, int32_t value) {
  if (auto* field = dynamic_cast<QLineEdit*>(item(id))) {
    const QString text = QString::number(value);
    if (field->text() != text) field->setText(text);
  }
}

QScrollBar* DataDisplayPage::makeSpin(int32_t spinId, int32_t fieldId) {
  QWidget* placeholder = item(spinId);
  if (placeholder == nullptr) return nullptr;
  auto* spin = new QScrollBar(Qt::Vertical, placeholder->parentWidget());
  spin->setObjectName(QString::number(spinId));
  spin->setGeometry(placeholder->geometry());
  // An up-down control: up raises the number.
  spin->setInvertedAppearance(true);
  spin->setInvertedControls(true);
  spin->setRange(0, kSpinTop);
  spin->setPageStep(1);
  placeholder->hide();
  spin->show();
  connect(spin, &QScrollBar::actionTriggered, this, [this, spin, fieldId](int) {
    // The slider already holds the step; the field, not the bar, holds the
    // number it steps from.
    const int32_t delta = spin->sliderPosition() - spin->value();
    const int32_t current = std::max(numberOfField(fieldId), 0);
    const int32_t target = std::clamp(current + delta, 0, kSpinTop);
    spin->blockSignals(true);
    spin->setValue(current);
    spin->blockSignals(false);
    spin->setSliderPosition(target);
    // A click reloads at once, through the field's change notification.
    if (target != current) refreshNow_ = true;
  });
  connect(spin, &QScrollBar::valueChanged, this, [this, fieldId](int value) {
    if (!refreshNow_) return;
    setFieldNumber(fieldId, value);
    refreshNow_ = false;
  });
  return spin;
}

void DataDisplayPage::watchSkipField() {
  if (auto* field = dynamic_cast<QLineEdit*>(item(kSkipField))) {
    field->setMaxLength(5);
    connect(field, &QLineEdit::textChanged, this, [this] { onSkipChanged(); });
  }
}

void DataDisplayPage::onSkipChanged() {
  if (!exchanged_) return;
  if (skipCaret_ < 0) {
    if (auto* field = dynamic_cast<QLineEdit*>(item(kSkipField)))
      skipCaret_ = field->hasSelectedText() ? field->selectionEnd() : field->cursorPosition();
  }
  const int32_t number = numberOfField(kSkipField);
  if (number == spec_.skipCount()) {
    refreshNow_ = false;
    return;
  }
  spec_.skipCount() = number;
  spec_.skipSet() = 1;
  spec_.colheadSet() = 0;
  scheduleRefresh();
}

}  // namespace tamrix::importui
