#pragma once
// Property sheets: pages built from templates, shown as tabs of one modal
// window with OK, Cancel and Apply. A page that the user changed enables
// Apply; Apply and OK move every page's data into its record and let each
// page apply it, OK then closes the sheet. The sheet owns its pages.

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/template_controls.h"

class QHBoxLayout;
class QPushButton;
class QTabWidget;

namespace tamrix::gui {

class TabSheet;

inline constexpr int32_t kApplyButtonId = 12321;
// The buttons of a sheet in wizard mode (Cancel is 2).
inline constexpr int32_t kWizardBackId = 12323;
inline constexpr int32_t kWizardNextId = 12324;
inline constexpr int32_t kWizardFinishId = 12325;

class PropertyPage : public QWidget {
 public:
  explicit PropertyPage(std::string_view templateName);
  ~PropertyPage() override;

  QWidget* item(int32_t id) const { return controls_.item(id); }
  std::string caption() const { return caption_; }
  bool isModified() const { return modified_; }
  // Marks the page changed (enabling the sheet's Apply) or unchanged.
  void setModified(bool modified);

  // Whether Enter in the page presses the sheet's OK or Cancel, as the
  // page's default button says.
  void setEnterPressesDefault(bool on) { enterPressesDefault_ = on; }

  // Moves data between the controls and the record; false refuses a value
  // and keeps the sheet open.
  virtual bool exchangeData(bool save);
  // Takes the saved record into use (Apply and OK).
  virtual void onApply() {}

  // Wizard mode: the page is about to show; Back, Next and Finish ask the
  // page first, and false keeps the user on it.
  virtual void onSetActive() {}
  virtual bool onWizardBack() { return true; }
  virtual bool onWizardNext() { return true; }
  virtual bool onWizardFinish() { return true; }
  TabSheet* sheet() const { return sheet_; }

 protected:
  // Whether the sheet has put the record into the controls: the pages show
  // before their sheet initialises, and a page that refreshes from its
  // controls as it shows must wait for that.
  bool controlsLoaded() const;
  virtual void onCommand(int32_t /*id*/) {}
  TemplateControls& controls() { return controls_; }
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class TabSheet;
  void watchForChanges();

  TabSheet* sheet_ = nullptr;
  TemplateControls controls_;
  std::string caption_;
  int32_t defaultButton_ = 0;
  bool modified_ = false;
  bool enterPressesDefault_ = true;
};

class TabSheet : public ModalWindow {
 public:
  TabSheet(std::string_view caption, QWidget* owner, int32_t startPage = 0);
  ~TabSheet() override;

  // Adds a page as the next tab; the sheet owns it.
  void addPage(std::unique_ptr<PropertyPage> page);
  int32_t pageCount() const { return static_cast<int32_t>(pages_.size()); }
  PropertyPage* page(int32_t index) const;
  void setCurrentPage(int32_t index);
  // The page shown first; taken when the sheet initialises.
  void setStartPage(int32_t index) { startPage_ = index; }
  int32_t currentPage() const;

  QWidget* item(int32_t id) const override;
  std::string scriptName() const override { return caption_; }
  std::string describe() const override;

  // Saves and applies every page; false when a page refused its data.
  bool applyPages();
  void pageModified();

  // Wizard mode: no tabs; Cancel, Back, Next and Finish from left to right
  // in place of OK and Apply. Pages are shown one at a time and asked before
  // each move; Finish ends the sheet with kWizardFinishId, Next on the last
  // page with kWizardNextId.
  void setWizardMode();
  bool isWizard() const { return wizard_; }
  void setWizardButtons(bool backEnabled, bool nextEnabled);
  // Takes a page out of the sheet; the caller owns it from then on.
  std::unique_ptr<PropertyPage> removePage(int32_t index);
  int32_t indexOf(const PropertyPage* page) const;
  void setCaption(std::string_view caption);

 protected:
  void onInitialise() override;
  void onCommand(int32_t id) override;

 private:
  std::string caption_;
  int32_t startPage_;
  QTabWidget* tabs_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QPushButton* apply_;
  QPushButton* back_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* finish_ = nullptr;
  QHBoxLayout* buttons_;
  bool wizard_ = false;
  std::vector<PropertyPage*> pages_;

  void activate(int32_t index);
};

}  // namespace tamrix::gui
