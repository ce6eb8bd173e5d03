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
class vsample;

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
  // positive displayOnly makes the sheet own the group (a temporary of a
  // result listing, deleted with the sheet) and keeps it untransposed; such
  // a sheet has no source object and takes no typing.
  explicit GroupSpreadSheet(series_list& group, int32_t displayOnly = 0);
  ~GroupSpreadSheet() override;
  GroupSpreadSheet(const GroupSpreadSheet&) = delete;
  GroupSpreadSheet& operator=(const GroupSpreadSheet&) = delete;
  nobject* sourceObject() const override;
  bool isTransposed() const { return transposed_; }
  // Whether only the sample's observations have rows.
  virtual bool isSampleOnly() const { return true; }

  // Lays the sheet out again from the group, the rows chosen (the current
  // sample's, or those selectSampleRows fixed) and the data.
  void rebuild();
  // The width of the observation-label column: a base by the page's
  // frequency or the widest label of the page measured in the table's font,
  // whichever is larger, plus the extra; set on column 0 and returned.
  int32_t obsLabelColumnWidth(int32_t extra);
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

  void layout();

 protected:
  // Observations fixed by the caller instead of the current sample's.
  void fixRows(std::vector<int32_t> rows);

 private:
  series_list* group_;
  bool owns_;
  bool transposed_ = false;
  bool rowsFixed_ = false;
  int32_t labelWidth_ = 0;
  std::vector<int32_t> fixedRows_;
  std::vector<int32_t> obsIndex_;
};

// The group spreadsheet of result listings: it owns a temporary group,
// never transposes, and lists the observations of a result sample rather
// than the current sample's.
class GroupDisplaySheet : public GroupSpreadSheet {
 public:
  // The group is the sheet's from here on when owns is positive.
  GroupDisplaySheet(series_list& group, int32_t owns);
  bool isSampleOnly() const override { return false; }
  // Shows exactly the observations the sample includes, from its first to
  // its last, in order.
  void selectSampleRows(const vsample& rows);
};

// The display sheet of a result listing over a copy of the list's members
// (the caller keeps its list), titled when a title is given, its label
// column sized to the page, over the sample's rows when given; null with
// the error pending.
GroupDisplaySheet* makeGroupDisplaySheet(series_list& list, const char* title, const vsample* rows);

}  // namespace tamrix
