#pragma once
// The "Link Management" dialog ("LINK_MANAGE") that refreshes or breaks the
// links, formulas and database links of the workfile, the page or listed
// objects, and the "Break Links" dialog ("WF_UNLINK") that UNLINK asks
// outside programs.

#include <cstdint>
#include <span>

#include "gui/dialogs/dialog_window.h"
#include "workfile/pages/link_refresh.h"

namespace tamrix {

namespace linkmanage {
inline constexpr int32_t kWholeWorkfile = 1863, kCurrentPage = 1864, kListed = 1867, kNames = 1868;
inline constexpr int32_t kDatabaseLinks = 1861, kLinkObjects = 1860, kFormulas = 1862;
inline constexpr int32_t kRefresh = 1866, kBreak = 1865;
// "WF_UNLINK"
inline constexpr int32_t kAllLinks = 4040, kListedLinks = 4041, kUnlinkNames = 4042;
inline constexpr int32_t kConvert = 4043, kOtherAction = 4044;
}  // namespace linkmanage

class LinkManageDialog final : public gui::DialogWindow {
 public:
  LinkManageDialog(LinkManageOptions& options, QWidget* owner);

 protected:
  void onInitialise() override;
  bool exchangeData(bool save) override;
  void onCommand(int32_t id) override;

 private:
  void enableNames();
  // Takes the values, runs the operation on the current page, closes and
  // tells how it went.
  void run(bool refresh);

  LinkManageOptions& options_;
};

// The "Link Management" dialog ("LINK_MANAGE").
class WFUnlinkDialog final : public gui::DialogWindow {
 public:
  WFUnlinkDialog(UnlinkRequest& request, QWidget* owner);

 protected:
  void onInitialise() override;
  bool exchangeData(bool save) override;

 private:
  UnlinkRequest& request_;
};

// Opens the "Link Management" dialog over the selected objects of the
// current page's window; nothing without a current page.
void openLinkManageDialog(std::span<nobject* const> selection);

// Makes UNLINK ask the "Break Links" dialog.
void installLinkDialogs();

}  // namespace tamrix
