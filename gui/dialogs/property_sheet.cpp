#include "gui/dialogs/property_sheet.h"

#include <QAbstractButton>
#include <QTabBar>
#include <algorithm>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/ui/qt/qt_text.h"

namespace tamrix::gui {

PropertyPage::PropertyPage(std::string_view templateName) {
  if (const DialogTemplate* found = findDialogTemplate(templateName)) {
    controls_.build(*this, *found, [this](int32_t id) { onCommand(id); });
    caption_ = std::string(found->title);
    setMinimumSize(controls_.clientSize());
    for (const ControlTemplate& control : found->controls) {
      if (control.kind == ControlKind::DefaultButton) defaultButton_ = control.id;
    }
  } else {
    caption_ = std::string(templateName);
  }
}

PropertyPage::~PropertyPage() = default;

void PropertyPage::setModified(bool modified) {
  modified_ = modified;
  if (sheet_ != nullptr) sheet_->pageModified();
}

bool PropertyPage::exchangeData(bool) { return true; }

void PropertyPage::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && enterPressesDefault_ && sheet_ != nullptr && (defaultButton_ == 1 || defaultButton_ == 2)) {
    (void)sheet_->clickButton(defaultButton_);
    return;
  }
  QWidget::keyPressEvent(event);
}

// Any edit of a control marks the page changed.
void PropertyPage::watchForChanges() {
  const auto changed = [this] { setModified(true); };
  for (QLineEdit* edit : findChildren<QLineEdit*>()) connect(edit, &QLineEdit::textEdited, this, changed);
  for (QPlainTextEdit* edit : findChildren<QPlainTextEdit*>()) {
    connect(edit, &QPlainTextEdit::textChanged, this, changed);
  }
  for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
    if (button->isCheckable()) connect(button, &QAbstractButton::clicked, this, changed);
  }
  for (QComboBox* combo : findChildren<QComboBox*>()) connect(combo, &QComboBox::activated, this, changed);
  for (QListWidget* list : findChildren<QListWidget*>()) {
    connect(list, &QListWidget::itemClicked, this, changed);
  }
}

TabSheet::TabSheet(std::string_view caption, QWidget* owner, int32_t startPage)
    : ModalWindow(owner), caption_(caption), startPage_(startPage) {
  setWindowTitle(ui::qt::toQString(caption));
  tabs_ = new QTabWidget(this);
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  apply_ = new QPushButton(QStringLiteral("&Apply"), this);
  ok_->setDefault(true);
  apply_->setEnabled(false);
  connectButton(ok_, 1);
  connectButton(cancel_, 2);
  connectButton(apply_, kApplyButtonId);
  auto* buttons = new QHBoxLayout;
  buttons_ = buttons;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addWidget(apply_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(buttons);
}

// Pages go from the last to the first, as they were added the other way.
TabSheet::~TabSheet() {
  for (auto page = pages_.rbegin(); page != pages_.rend(); ++page) delete *page;
}

void TabSheet::addPage(std::unique_ptr<PropertyPage> page) {
  page->sheet_ = this;
  page->watchForChanges();
  tabs_->addTab(page.get(), ui::qt::toQString(page->caption()));
  pages_.push_back(page.release());
}

std::unique_ptr<PropertyPage> TabSheet::removePage(int32_t index) {
  PropertyPage* taken = page(index);
  if (taken == nullptr) return nullptr;
  tabs_->removeTab(index);
  pages_.erase(pages_.begin() + index);
  taken->setParent(nullptr);
  return std::unique_ptr<PropertyPage>(taken);
}

int32_t TabSheet::indexOf(const PropertyPage* p) const {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i] == p) return static_cast<int32_t>(i);
  return -1;
}

void TabSheet::setCaption(std::string_view caption) {
  caption_ = std::string(caption);
  setWindowTitle(ui::qt::toQString(caption));
}

void TabSheet::setWizardMode() {
  if (wizard_) return;
  wizard_ = true;
  tabs_->tabBar()->hide();
  ok_->hide();
  apply_->hide();
  back_ = new QPushButton(QStringLiteral("< &Back"), this);
  next_ = new QPushButton(QStringLiteral("&Next >"), this);
  finish_ = new QPushButton(QStringLiteral("Finish"), this);
  connectButton(back_, kWizardBackId);
  connectButton(next_, kWizardNextId);
  connectButton(finish_, kWizardFinishId);
  for (QPushButton* b : {ok_, cancel_, apply_}) buttons_->removeWidget(b);
  for (QPushButton* b : {cancel_, back_, next_, finish_}) {
    b->setAutoDefault(false);
    buttons_->addWidget(b);
  }
  ok_->setDefault(false);
  finish_->setDefault(true);
}

void TabSheet::setWizardButtons(bool backEnabled, bool nextEnabled) {
  if (!wizard_) return;
  back_->setEnabled(backEnabled);
  next_->setEnabled(nextEnabled);
}

void TabSheet::activate(int32_t index) {
  PropertyPage* shown = page(index);
  if (shown == nullptr) return;
  tabs_->setCurrentIndex(index);
  shown->onSetActive();
}

bool PropertyPage::controlsLoaded() const { return sheet_ == nullptr || sheet_->isInitialised(); }

PropertyPage* TabSheet::page(int32_t index) const {
  return index >= 0 && index < pageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

void TabSheet::setCurrentPage(int32_t index) {
  if (page(index) == nullptr) return;
  if (wizard_)
    activate(index);
  else
    tabs_->setCurrentIndex(index);
}

int32_t TabSheet::currentPage() const { return tabs_->currentIndex(); }

QWidget* TabSheet::item(int32_t id) const {
  if (id == 1) return ok_;
  if (id == 2) return cancel_;
  if (id == kApplyButtonId) return apply_;
  if (id == kWizardBackId) return back_;
  if (id == kWizardNextId) return next_;
  if (id == kWizardFinishId) return finish_;
  for (const PropertyPage* p : pages_) {
    if (QWidget* found = p->item(id)) return found;
  }
  return nullptr;
}

std::string TabSheet::describe() const {
  std::string text = caption_;
  for (const PropertyPage* p : pages_) text += " | " + p->caption();
  return text;
}

void TabSheet::onInitialise() {
  // Wizard pages fill their controls when they are first shown.
  if (wizard_) {
    activate(std::clamp(startPage_, 0, std::max(pageCount() - 1, 0)));
    return;
  }
  for (PropertyPage* p : pages_) (void)p->exchangeData(false);
  setCurrentPage(startPage_);
}

bool TabSheet::applyPages() {
  for (PropertyPage* p : pages_) {
    if (!p->exchangeData(true)) {
      tabs_->setCurrentWidget(p);
      return false;
    }
  }
  for (PropertyPage* p : pages_) {
    p->onApply();
    p->modified_ = false;
  }
  apply_->setEnabled(false);
  return true;
}

void TabSheet::pageModified() {
  bool any = false;
  for (const PropertyPage* p : pages_) any = any || p->isModified();
  apply_->setEnabled(any);
}

void TabSheet::onCommand(int32_t id) {
  if (wizard_ && (id == kWizardBackId || id == kWizardNextId || id == kWizardFinishId)) {
    PropertyPage* shown = page(currentPage());
    if (shown == nullptr) return;
    if (id == kWizardFinishId) {
      if (shown->onWizardFinish()) done(kWizardFinishId);
      return;
    }
    if (id == kWizardBackId) {
      if (shown->onWizardBack() && currentPage() > 0) activate(currentPage() - 1);
      return;
    }
    if (!shown->onWizardNext() || hasEnded()) return;
    // The page may have rebuilt the pages after it.
    const int32_t at = indexOf(shown);
    if (at + 1 < pageCount())
      activate(at + 1);
    else
      done(kWizardNextId);
    return;
  }
  if (id == kApplyButtonId) {
    (void)applyPages();
  } else if (id == 1) {
    if (applyPages()) done(1);
  } else if (id == 2) {
    done(2);
  }
}

}  // namespace tamrix::gui
