#pragma once
// The "Series Spec" dialog of a group's spreadsheet: each member gets a
// display transformation of its own. The first list names the members, the
// second the transformations the selected member can take; a choice in the
// second applies to that member at once, and Close ends the dialog.

#include <cstdint>
#include <string>
#include <vector>

#include "gui/dialogs/dialog_window.h"

class QComboBox;

namespace tamrix {

class series_list;

namespace grouptransform {
inline constexpr int32_t kMemberList = 1500;
inline constexpr int32_t kTransformList = 1501;
inline constexpr int32_t kClose = 1;
}  // namespace grouptransform

class GroupTransformDialog final : public gui::DialogWindow {
 public:
  GroupTransformDialog(QWidget* owner, series_list& group);
  int32_t memberIndex() const { return memberIndex_; }

 protected:
  void onInitialise() override;

 private:
  // Lists the transformations of the current member, its code selected.
  void fillTransforms();
  void memberChosen(int index);
  void transformChosen(int index);
  bool memberTransformable(int32_t i) const;

  series_list* group_;
  int32_t memberIndex_ = 0;
  bool yearHidden_ = true;
  bool filling_ = false;
  QComboBox* members_ = nullptr;
  QComboBox* transforms_ = nullptr;
};

// Runs the dialog modally over the group's window (the main frame when it
// has none).
void runGroupTransformDialog(series_list& group, QWidget* owner);

}  // namespace tamrix
