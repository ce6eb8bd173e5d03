#pragma once
// The window of one named object: it holds the object while open and gives
// the hold back when it goes, shows its type and name (and its workfile and
// page) in the caption, asks before an untitled object goes with it, and
// renames, stores, updates, freezes and deletes through the command
// processor. The entry points by which an object opens or finds its window
// sit beside it.

#include <cstdint>
#include <memory>
#include <string>

#include "gui/windows/base_window.h"

namespace tamrix {
class ButtonBarBinding;
struct UntitledWindowRule;
}  // namespace tamrix

namespace tamrix::gui {

struct ClassWindowRule;

// The window of one named object.
class TNOBWindow : public TBaseWindow {
 public:
  // Holds the object; the workbook (null: none) and its current page are
  // the window's.
  TNOBWindow(nobject& object, workbook* book);
  ~TNOBWindow() override;

  nobject* shownObject() const override { return object_; }
  nobject* namedObject() const override { return object_; }
  // Closes the window ahead of its object, which is about to be destroyed
  // with its workfile: the pane goes while the object lives, and the hold
  // is given back at once. A window's own untitled object goes with it.
  void closeBeforeObjectGoes();
  // The window goes, and gives its hold back at once (an untitled object
  // goes with it): the frame is deleted later, maybe after the object's
  // workfile has closed.
  void closeWindow() override;
  void updateCaption() override;
  // The caption follows the object's name; no file path is made of it.
  void setTitleText(const vstring& /*text*/) override { updateCaption(); }
  vstring displayName() const override;
  // Saving an object's window saves the active workfile through its window;
  // nothing (0) when no workfile is active.
  int32_t save() override;
  int32_t saveAs() override;
  bool needsSaving() const override;
  void store() override;
  void update() override;
  bool confirmClose() override;
  bool canClose() override;
  UntitledReplace canReplaceUntitled() override;
  void giveBackUnopened() override;
  bool isUntitled() const override;
  bool warnBeforeDeletingUntitled() const override;
  void setUntitledWindowOfClass(TBaseWindow* window) override;
  TBaseWindow* untitledWindowOfClass() const override;
  bool keepOneUntitledWindow() const override;
  void refreshIcon() override;
  int32_t initialViewCode() const override;
  void refreshView(nobject* series, vsample* sample) override;
  void renameObject() override;
  void freezeView() override;
  void deleteObject() override;
  TSubWindow* showViewByCode(int32_t code, int32_t flag) override;
  // View `code` built again for a refresh and shown: one that cannot be
  // built now says why in the pane, and keeps its code for the next
  // refresh to try again. The pane, or null.
  TSubWindow* rebuildView(int32_t code, int32_t flag = 0);
  bool isOutOfDate() const override;
  void refreshFrame() override;
  void remakeView(bool now) override;
  bool isLive() const override;
  vstring typeNameText() const override;
  // The popups of the object's class (object_menus.h).
  int32_t viewMenuNumber() const override;
  int32_t procMenuNumber() const override;
  const char* classTag() const override { return "xNOBWin"; }

 protected:
  // Whether what the window shows is drawn over the workfile's current
  // sample: a new sample then puts it out of date, as an edit of the
  // object does. None in the base.
  virtual bool followsWorkfileSample() const { return false; }
  // With the initial width the class asks for (0: the placement's default
  // of a scroll bar and 62 character widths).
  TNOBWindow(nobject& object, workbook* book, int32_t widthHint);
  // Gives the hold on the object back without deleting it, for windows of
  // objects that something else owns (a workfile belongs to the list of
  // open workfiles, not to its window).
  void letGoOfObject();

 private:
  // Gives the hold on the object back, the pane first; an untitled object
  // goes.
  void giveBackHold();
  const ClassWindowRule* rule() const;
  const UntitledWindowRule* settingsPair() const;
  bool questionSkipped() const;
  // The "Delete Untitled" question's answer: Yes (Name and Store end as
  // Yes), No or Cancel.
  int32_t askDeleteUntitled();
  // Whether a command line still running works on the window's object.
  bool objectInUse() const;
  // The current sample of the window's page as a view drawn over it saw it.
  std::string sampleSignature() const;

  nobject* object_;
  ButtonBarBinding* binding_;
  bool remakePending_ = false;
  // The workfile's sample as the shown view last read it: another sample
  // puts a window that follows the sample out of date.
  std::string sampleSeen_;
};

// The binding of an object's class windows (the plain one when the class
// has none).
ButtonBarBinding& bindingOf(const nobject& object);

// The object's open named-object window; null when none.
TNOBWindow* findWindowOfObject(const nobject& object);
// Shows the object in its window, on `view` or on the object's initial
// view, opening the window when there is none; the window, or null when no
// view could be built or no window took it: the object is then still the
// caller's.
TBaseWindow* showObjectWindow(nobject& object, viewObject* view, bool buildFlag, bool openFlag);
// Shows an object just made in a window of its own; one without a name
// that no window takes is deleted. False when no window took it.
bool showNewObjectWindow(nobject& made);
// The window class of the objects of a type code whose windows act on their
// own (the factor object's estimate action); other types get TNOBWindow.
// Answers the maker it replaces.
using ObjectWindowMaker = std::unique_ptr<TNOBWindow> (*)(nobject& object, workbook* book);
ObjectWindowMaker installObjectWindowMaker(int32_t typeCode, ObjectWindowMaker maker);
// The object's window brought to the top, or with `open` opened when it has
// none; null when it has none.
TBaseWindow* findOrShowWindow(nobject& object, bool open);
// Repaints the object's window, when it has one.
void refreshWindow(nobject& object);

// The interactive rename: the name dialog, the in-use question, then the
// rename and the display name.
void renameObjectWithDialog(nobject* object);

}  // namespace tamrix::gui
