/*
 * Shows a group's members as editable lines and turns the edited lines back into the group's
 * definition. fill writes the lines and keeps the group's text in shownText_, apply redefines the
 * group and renews that copy, and resync compares the copy with the group's present text to decide
 * whether to fill again. The modified flag settles which side wins: pending edits hold resync off
 * and make closeQuery ask or apply.
 */
#include "sets/lists/group_def_screen.h"

#include <string>

#include "objects/object_window.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/ui_port.h"
#include "runtime/program_state.h"
#include "runtime/text/command.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"

namespace tamrix {

GroupDefScreen::GroupDefScreen(series_list& group) : group_(&group) {
  if (!resizeText(kStartingCapacity)) return;
  fill();
}

void GroupDefScreen::fill() {
  series_list& group = *group_;
  appendCString(kHeading);
  const int32_t count = group.count();
  const vstring members(group.toText(true, false));
  shownText_ = std::string(members.view());
  command tokens(members);
  int32_t written = 0;
  for (vstring* token = &tokens.nextToken(); !token->isEmpty() && written < count && !threadErrorPending();
       token = &tokens.nextToken(), ++written) {
    appendCString(std::string(token->view()).c_str());
  }
  // Filling is no edit; a flag left set would block resync and make closeQuery prompt.
  clearModified();
}

nobject* GroupDefScreen::sourceObject() const { return group_; }

bool GroupDefScreen::apply() {
  if (threadErrorPending()) return false;
  TextObject::syncFromWindow();
  const std::vector<std::string> lines = allLines();
  std::string joined;
  // Starts at 1 to skip the heading: after it, "gdp" and "cpi(-1)" join to " gdp cpi(-1)".
  for (size_t i = 1; i < lines.size(); ++i) joined += " " + lines[i];
  const std::string upper = asciiUpperOutsideQuotes(joined);
  if (!group_->redefine(vstring(upper.c_str())) || threadErrorPending()) {
    if (!threadErrorPending()) return false;
    showThreadError();
    return false;
  }
  // Without a fresh copy the next resync would take this edit for an outside change.
  shownText_ = std::string(vstring(group_->toText(true, false)).view());
  clearModified();
  touch();
  if (ObjectWindow* window = group_->window()) window->repaint(false);
  return true;
}

bool GroupDefScreen::resync() {
  if (threadErrorPending()) return false;
  TextObject::syncFromWindow();
  if (isModified() || std::string_view(vstring(group_->toText(true, false)).view()) == shownText_) return false;
  clearText();
  fill();
  clearModified();
  return true;
}

bool GroupDefScreen::closeQuery() {
  TextObject::syncFromWindow();
  if (!isModified()) return true;
  if (!commandProcessorState().noPrompt && !commandProcessorState().programRunning) {
    const int32_t answer =
        ui::messageBox("MSG_QUESTION_YNC", "Changes have been made. Do you want to update the Group?");
    if (answer == ui::kAnswerCancel) return false;
    if (answer == ui::kAnswerNo) return true;
  }
  // A failed apply answers false, so the view stays open with its text.
  return apply();
}

}  // namespace tamrix
