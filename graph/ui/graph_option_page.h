#pragma once
// The base of every page of the graph options sheet: it edits the graph's
// live attribute set (the graph window is the preview), names the groups of
// attributes it is responsible for, notes each change in the sheet's
// session, and puts its groups back from the session's snapshot on "Undo
// Page". GrSerSelectPage adds the series a page edits one at a time.

#include <cstdint>
#include <string_view>

#include "graph/pages/option_session.h"
#include "gui/controls/tree_sheet.h"

class QComboBox;

namespace tamrix {

class GrAttributes;
class Graph;
class GraphLayer;
struct GrFontRef;
struct GrLineStyle;

// The base of every page of the graph options sheet.
class GrOptPage : public gui::TreePropertyPage {
 public:
  GrOptPage(gui::TreePropertySheet& sheet, GrOptionSession& session, std::string_view templateName,
            GrGroupMask groups);
  ~GrOptPage() override;

  GrGroupMask groups() const { return groups_; }
  // Whether the sheet's "Undo Page" has something of this page to undo.
  virtual bool canUndo() const { return session_.modifiedMask.meets(GrOptionSession::effective(groups_)); }
  // "Undo Page": the page's groups from the snapshot, then the controls.
  virtual void undoPage();

  void loadPage() override;
  // The sheet's box "Apply page options to all graphs" was turned: off
  // takes back what the page pushed to the member graphs.
  void applyAllToggled(bool checked);
  // Template pages stand for every group.
  bool isTemplatePage() const { return (groups_.groups & kTemplateGroupBits) != 0; }
  bool hasChanges() const override { return canUndo(); }
  // Apply commits the page as OK would.
  void applyPage() override { (void)commitPage(); }

 protected:
  // Puts the attribute set into the controls.
  virtual void loadControls() {}
  // What a page must redo on the graph itself once its groups are back.
  virtual void afterUndo() {}
  // A control handler wrote a new value into the attribute set.
  void noteChange();
  // The sheet's buttons follow the page again (a page that edits a record
  // of its own instead of the attribute set).
  void refreshSheetButtons();

  GrOptionSession& session() const { return session_; }
  Graph* graph() const { return session_.graph(); }
  GrAttributes& attrs() const { return session_.working(); }

  // Control helpers; filling a control never counts as the user's choice.
  QComboBox* combo(int32_t id) const;
  // Empties the combo, inserts the texts up to the first empty one or
  // maxCount, and selects `selected` when it is in range, else the first.
  void fillCombo(int32_t id, const char* const* texts, int32_t maxCount, int32_t selected);
  // The line pattern list (11 entries, "Solid" to "Dash 10") and the line
  // width list (`count` widths from the thinnest), selecting `selected`.
  void fillPatternCombo(int32_t id, int32_t selected);
  void fillWidthCombo(int32_t id, int32_t count, int32_t selected);
  int32_t comboSelection(int32_t id) const;
  void selectCombo(int32_t id, int32_t index);
  void setCheck(int32_t id, bool on);
  bool isChecked(int32_t id) const;
  // A combo pick, a box or radio button turned by the user, a list row
  // chosen, an edit left: the handler gets the control's id.
  void watchCombo(int32_t id);
  void watchCheck(int32_t id);
  void watchList(int32_t id);
  void watchEdit(int32_t id);
  // Every edit the user types into an edit control.
  void watchEditText(int32_t id);
  virtual void onControl(int32_t /*id*/) {}
  bool filling() const { return filling_ > 0; }

  // The font and colour the page's "Font" button (158) edits; none by
  // default. The button runs the graph font dialog on them and notes a
  // confirmed change.
  struct FontTarget {
    GrFontRef* font = nullptr;
    uint32_t* colour = nullptr;
  };
  virtual FontTarget fontTarget() { return {}; }
  void onCommand(int32_t id) override;

  // Scoped: controls changed inside are not the user's.
  struct Filling {
    explicit Filling(GrOptPage& page) : page_(page) { ++page_.filling_; }
    ~Filling() { --page_.filling_; }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;
    GrOptPage& page_;
  };

 private:
  GrOptionSession& session_;
  GrGroupMask groups_;
  int32_t filling_ = 0;
};

// A page that edits one series element of the graph at a time.
class GrSerSelectPage : public GrOptPage {
 public:
  using GrOptPage::GrOptPage;

  int32_t selectedIndex() const { return selectedIndex_; }
  // The entries the page lists: the graph's series elements.
  virtual int32_t seriesCount() const;

 protected:
  // The layer that holds the element of list entry i, and the element's
  // place in it; null beyond the entries.
  virtual GraphLayer* layerOfEntry(int32_t entry, int32_t& element) const;
  // Clamps the selection to the last series (0 without series) and answers
  // its line style record, made when missing; null without a graph.
  GrLineStyle* currentStyle();
  // Label 443 under the series list: "#n  name", or "None in this Graph".
  void showSeriesName();

  int32_t selectedIndex_ = 0;
};

}  // namespace tamrix
