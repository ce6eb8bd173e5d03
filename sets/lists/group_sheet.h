#pragma once
// The spreadsheet of a group: one column of values per member beside the
// observation labels (or, transposed, one row per member), each member shown
// at its lag with its own display format, the current sample's observations
// in the order of the group's sort keys, and an empty last column (row) in
// which a typed name or number makes a new member. Typing a number into a
// member's cell stores it in the member; a list typed over a heading
// replaces the member, or renames its series. SHOW, PRINT and FREEZE read it
// as any table.

#include <cstdint>
#include <string>
#include <vector>

#include "output/table/dense_table.h"

namespace tamrix {

class series_list;

namespace groupsheet {
inline constexpr int32_t kObservationColumnFixed = 1597;
// From this many new series a paste asks first.
inline constexpr int32_t kPasteQuestionFrom = 51;
// Kinds of a new series (the choices of "TAB_GRP_NEWSER").
inline constexpr int32_t kNumericKind = 0;
inline constexpr int32_t kDateKind = 1;
inline constexpr int32_t kAlphaKind = 2;
}  // namespace groupsheet

class GroupSpreadSheet : public DenseTable {
 public:
  // Transposed when the group's spreadsheet option byte asks for it. A
  // sheet of a group that its caller deletes afterwards (keepSource false)
  // has no source object and takes no typing.
  explicit GroupSpreadSheet(series_list& group, bool keepSource = true);
  nobject* sourceObject() const override;
  bool isTransposed() const { return transposed_; }

  // Lays the sheet out again from the group, the sample and the data.
  void rebuild();
  // The observation shown at a position (1-based); -1 beyond them.
  int32_t observationAt(int32_t position) const;
  int32_t positionCount() const { return static_cast<int32_t>(obsIndex_.size()) - 1; }

  // The "Display Format" dialog over the members of columns c1..c2 (rows
  // when transposed; column 1 is the first member): width, justification
  // and indent common to all, the display word's parts common to the
  // numeric members. Applying edits each member's format in the group, and
  // the series' own format too when "Apply to underlying series" is ticked.
  bool collectColumnFormats(int32_t c1, int32_t c2, FormatTransfer& out) override;
  void applyColumnFormats(int32_t c1, int32_t c2, const FormatTransfer& in) override;

  // Typing into a cell (see the header comment); errors are shown at the end.
  void setTextChars(int32_t c, int32_t r, const char* chars) override;
  // Whether a paste over the member slots first..last (1-based) may go on:
  // from 51 new series the user is asked.
  [[nodiscard]] bool confirmPaste(int32_t firstSlot, int32_t lastSlot);
  // Moves count members from the 1-based column first to before column
  // target; column 0 is error 1597 (shown).
  void moveBlock(int32_t first, int32_t count, int32_t target);
  // Removes the members of columns first..last (1-based).
  void deleteMembers(int32_t first, int32_t last);
  // Opens the members first..last (0-based): one in its own window, several
  // as a new untitled group.
  void openMembers(int32_t first, int32_t last);

 private:
  void addMemberFromText(int32_t position, const std::string& text);
  void replaceMemberFromText(int32_t member, const std::string& text);
  void storeValue(int32_t member, int32_t position, const std::string& text);
  // The members of columns c1..c2, limited to the group; false when none.
  bool membersOf(int32_t c1, int32_t c2, int32_t& first, int32_t& last) const;

  series_list* group_;
  bool keepSource_;
  bool transposed_ = false;
  std::vector<int32_t> obsIndex_;
};

}  // namespace tamrix
