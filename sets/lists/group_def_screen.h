#pragma once
// The definition view of a group: its members as editable text, one a
// line below a heading line, applied back to the group by "UpdateGroup".

#include <string>

#include "output/text/text_object.h"

namespace tamrix {

class series_list;

class GroupDefScreen : public TextObject {
 public:
  static constexpr int32_t kStartingCapacity = 1000;
  static constexpr const char* kHeading =
      "Edit series expressions below this line -- ' UpdateGroup' applies edits to Group.";

  explicit GroupDefScreen(series_list& group);
  nobject* sourceObject() const override;

  // Takes the edits back, joins the lines after the heading (upper case
  // outside double quotes) and redefines the group from them. An error is
  // shown at once and both the group and the text stay as they were;
  // false then.
  bool apply();
  // Whether the view may close: without edits yes; with prompts off or
  // while a program runs the edits are applied; otherwise the user is
  // asked, and Cancel keeps it open.
  bool closeQuery() override;
  // Without pending edits, the group's members as they are now; true when
  // they changed since they were shown.
  bool resync() override;

 private:
  // The heading and the members, one a line.
  void fill();

  series_list* group_;
  // The members' text as the lines were filled from it.
  std::string shownText_;
};

}  // namespace tamrix
