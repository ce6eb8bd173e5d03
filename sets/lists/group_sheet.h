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

#include "output/table/sheet_commands.h"
#include "sets/lists/list_sheet.h"

namespace tamrix {

class series_list;
class vsample;
struct TableSelection;

namespace groupsheet {
// Each member under its own display code.
inline constexpr int32_t kMemberCodes = 127;
inline constexpr int32_t kObservationColumnFixed = 1597;
inline constexpr int32_t kUneditableMember = 1560;
// The choice of the group's observation dialogs that takes every member.
inline constexpr int32_t kAllSeriesMethod = 2;
// From this many new series a paste asks first.
inline constexpr int32_t kPasteQuestionFrom = 51;
// Kinds of a new series (the choices of "TAB_GRP_NEWSER").
inline constexpr int32_t kNumericKind = 0;
inline constexpr int32_t kDateKind = 1;
inline constexpr int32_t kAlphaKind = 2;
}  // namespace groupsheet

class GroupSpreadSheet : public ListSpreadSheet, public SheetCommands {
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
  const series_list* list() const override { return group_; }
  // Printed, written out and frozen without the empty column (row, when
  // transposed) where a new series is typed.
  bool writeOutput(OutputFilter& filter, Spool& spool, const OutputRange& range) override;
  nobject* frozenCopy() override;
  bool isTransposed() const { return transposed_; }
  // Whether only the sample's observations have rows: the group's
  // sample-only display flag (set by SHEET(S), cleared by SHEET(A)).
  virtual bool isSampleOnly() const;

  // Lays the sheet out again from the group, the rows chosen (the current
  // sample's, or those selectSampleRows fixed) and the data.
  void rebuild();
  // The sample's observations only or all of them, and the transposed
  // layout: both kept with the group for its next sheet; the sheet is laid
  // out again.
  void toggleSampleOnly();
  void toggleTransposed();
  // The observation labels prefixed by their 1-based observation numbers
  // or not; the sheet's own switch, off for each new sheet. The label
  // column widens by the numbers' digits and a blank while they show.
  void toggleObservationNumbers();
  bool showsObservationNumbers() const { return observationNumbers_; }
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

  // The display transformation of the values (display_transforms.h codes,
  // 127 each member under its own code). Setting one clears the group's
  // sort keys, keeps the code in the group and lays the sheet out again;
  // sorting then orders by the transformed values.
  int32_t transformCode() const { return transformCode_; }
  void setTransformCode(int32_t code);
  // The code member i is shown under.
  int32_t memberCode(int32_t i) const;

  // The "Sort Order" dialog over the members' texts: its keys become the
  // group's and the sheet is laid out again. False when cancelled or
  // refused (more than 20000 members, error 1512 left pending).
  bool sortDialog();
  // Sorts by one key alone: a 1-based member, or 0 for the observations
  // (descending then reverses them).
  void setSortOrder(int32_t key, bool descending);
  // Inserts or deletes observations at a selection of cells: outside edit
  // mode the user is asked first (Yes turns edit mode on afterwards); a
  // group sorted by a key is error 1524. A selection of whole rows, or of
  // every member, asks only the count ("SERIES_INSERTOBS" and
  // "SERIES_DELETEOBS"); a part of the members also asks whether the
  // selected series or every series move ("GROUP_INSERTOBS",
  // "GROUP_DELETEOBS"). Every member that moves must be a series that can
  // change, else error 1560 and nothing moves. Counts are limited to the
  // page. Errors are shown; true when observations moved.
  bool insertDeleteObservationsDialog(const TableSelection& selection, bool remove) override;
  // The "GROUP_INSERTSERIES" dialog: each blank-separated item of the
  // answer goes in before member slot `position` (1-based), in order. An
  // item that adds nothing asks again through "TAB_GRP_INVLD_NAME": OK with
  // the name edited tries the new name, OK with the name kept makes a
  // series of the chosen kind under it, Cancel skips the item and Cancel
  // All takes back every item of the answer. True when members went in.
  bool insertSeriesDialog(int32_t position);
  // The window's commands over a selection of cells: the members of its
  // columns (rows when transposed).
  bool insertSeriesBefore(const TableSelection& selection) override;
  void removeSelectedMembers(const TableSelection& selection) override;
  void openSelectedMembers(const TableSelection& selection) override;

  // Edit mode: the table's setting, which the pane's Edit+/- switches,
  // kept in the group's display code for the group's next sheet.
  bool inEditMode() const { return settings().editMode != 0; }
  void setEditMode(bool on);
  // A change of the table (the pane's switch among them) carries the edit
  // mode to the group.
  void touch() override;

  // Typing into a cell (see the header comment); errors are shown at the end.
  void setTextChars(int32_t c, int32_t r, const char* chars) override;
  // Whether a paste over the member slots first..last (1-based) may go on:
  // from 51 new series the user is asked.
  [[nodiscard]] bool confirmPaste(int32_t firstSlot, int32_t lastSlot) override;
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
  // Inserts one item of the insert-series answer at the member index, asking
  // again while it adds nothing; the members added, -1 for Cancel All.
  int32_t insertItem(std::string item, int32_t at);
  // The members of columns c1..c2, limited to the group; false when none.
  bool membersOf(int32_t c1, int32_t c2, int32_t& first, int32_t& last) const;

  void layout();
  // The table's edit mode into the group's display code.
  void keepEditModeWithGroup();

 protected:
  // Observations fixed by the caller instead of the current sample's.
  void fixRows(std::vector<int32_t> rows);

 private:
  series_list* group_;
  bool owns_;
  bool transposed_ = false;
  bool rowsFixed_ = false;
  bool laidOut_ = false;
  bool observationNumbers_ = false;
  int32_t transformCode_ = 8;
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

// The width of an observation-label column on the active page: a base by
// the current sample's frequency or the page's widest label measured in the
// table's font, whichever is larger, plus the extra; set on column 0 of the
// table and returned.
int32_t pageObsLabelColumnWidth(Table& table, int32_t extra);

// The spreadsheet a group shows as its view 0. The window library installs
// a maker whose sheet also answers the window's transform chooser; without
// one the sheet is a plain GroupSpreadSheet. The previous maker.
using GroupSheetMaker = GroupSpreadSheet* (*)(series_list& group);
GroupSheetMaker installGroupSheetMaker(GroupSheetMaker maker);
GroupSpreadSheet* makeGroupSpreadSheet(series_list& group);

// The display sheet of a result listing over a copy of the list's members
// (the caller keeps its list), titled when a title is given, its label
// column sized to the page, over the sample's rows when given; null with
// the error pending.
GroupDisplaySheet* makeGroupDisplaySheet(series_list& list, const char* title, const vsample* rows);

}  // namespace tamrix
