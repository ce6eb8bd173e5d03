#pragma once
// The spool object: a named object that holds output objects (tables,
// graphs, text objects and other spools) in one ordered list. A member spool
// makes the members a tree. Next to each member the spool keeps its member
// entry (WinInfo) with the member's indents, scales and shown flag; a member
// spool's entry is that spool's own entry, shared with the parent. The
// spool writes and reads itself as workfile record 107.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "objects/ob_holder.h"
#include "output/table/table_entries.h"
#include "runtime/type_codes.h"

namespace tamrix::platform {
struct PrintOptions;
}  // namespace tamrix::platform

namespace tamrix {

namespace draw {
struct FontSpec;
}
class OutputFilter;
class Spool;
class diskBuffer;
class nobject;
class vstring;
struct MemberValue;

// Error codes of spools.
namespace spoolerror {
inline constexpr int32_t kNoAppendObject = 1537;
inline constexpr int32_t kNoRemoveObject = 1538;
inline constexpr int32_t kNoMoveObject = 1539;
inline constexpr int32_t kNoCopyObject = 1540;
inline constexpr int32_t kCopyFailed = 1541;
inline constexpr int32_t kNameInUse = 1542;
inline constexpr int32_t kInvalidName = 1543;
inline constexpr int32_t kNotFound = 1548;
inline constexpr int32_t kTooManyMembers = 1551;
inline constexpr int32_t kEditClosed = 1552;
inline constexpr int32_t kBadWidth = 1563;
inline constexpr int32_t kBadSpacing = 1564;
inline constexpr int32_t kBadIndent = 1565;
inline constexpr int32_t kBadWidthLimit = 1568;
inline constexpr int32_t kBadMargin = 1570;
inline constexpr int32_t kFixedSpool = 1573;
inline constexpr int32_t kMoveIntoItself = 1575;
inline constexpr int32_t kBadOffset = 1577;
inline constexpr int32_t kNoNewName = 1578;
inline constexpr int32_t kDuplicateAppendName = 1587;
inline constexpr int32_t kIllegalAppendName = 1588;
inline constexpr int32_t kNotFlattenable = 1591;
inline constexpr int32_t kMarginsOnNonSpool = 1592;
inline constexpr int32_t kWidthInFixedMode = 1593;
inline constexpr int32_t kWidthOverLimit = 1594;
inline constexpr int32_t kBadGraphMode = 1589;
inline constexpr int32_t kBadTableMode = 1590;
}  // namespace spoolerror

// Sets the error of a member not found: "Object #n" for a number, the
// quoted reference otherwise.
void setSpoolMemberNotFound(const std::string& reference);

// Bits of the spool's options word.
namespace spooloption {
inline constexpr int32_t kTree = 0x0002;
inline constexpr int32_t kBorders = 0x0004;
inline constexpr int32_t kNoResize = 0x0008;
inline constexpr int32_t kTableTitles = 0x0010;
inline constexpr int32_t kTitles = 0x0020;
inline constexpr int32_t kMargins = 0x0100;
inline constexpr int32_t kDisplayNames = 0x0200;
inline constexpr int32_t kFixed = 0x0400;
inline constexpr int32_t kComments = 0x0800;
inline constexpr int32_t kDefault = 0x0116;
}  // namespace spooloption

class SpoolViewObject;

// The member entry: the layout and display settings of one member.
struct WinInfo {
  bool copied = false;
  bool shown = true;
  bool expanded = true;
  void* memberPane = nullptr;
  double x = -1;
  double y = -1;
  double limitScale = 1.0;
  double ownScale = 1.0;
  double fixedScale = 1.0;
  bool selected = false;
  double heightAtScale = 0;
  double widthAtScale = 0;
  double naturalHeight = -1;
  double naturalWidth = -1;
  int32_t horizontalIndent = 0;
  int32_t verticalIndent = 0;
  int32_t labelHeight = -1;
  SpoolViewObject* owner = nullptr;

  // The scale of a display mode: 1 limited (own size, no wider than the
  // type's limit), 2 own size, 3 fixed width; -1 for any other mode.
  double scale(int32_t mode) const;
  // Ignores x <= 0 (false); modes 1 and 2 set ownScale, 3 fixedScale.
  bool setScale(double x, int32_t mode);
  void clearCachedSizes() { heightAtScale = widthAtScale = 0; }
};

// The screen's pixels per tenth of an inch, horizontal and vertical: a
// 96 dots-per-inch screen unless a display (or a test's fake screen) says
// otherwise.
void setSpoolPixelFactors(double horizontal, double vertical);
double spoolHorizontalFactor();
double spoolVerticalFactor();

// Measures a member's view in screen pixels at a scale: tables through the
// table geometry, text objects by their lines, graphs by their size in
// inches. A test may install another.
class SpoolMemberMeasure {
 public:
  virtual ~SpoolMemberMeasure() = default;
  // False for an object it cannot measure (its size is then 0 by 0).
  virtual bool measure(nobject& member, double scale, int32_t options, double& width, double& height) = 0;
};
SpoolMemberMeasure* installSpoolMemberMeasureForTest(SpoolMemberMeasure* measure);

class SpoolViewObject : public obHolder {
 public:
  static constexpr int32_t kRecordType = 107;
  // The fixed part: font, eight int16 fields, three doubles, the count.
  static constexpr int32_t kFixedBytes = 50 + 8 * 2 + 3 * 8 + 4;
  static constexpr int32_t kMemberBytes = 4 * 18 + 2 * 2 + 3 * 8 + 1;
  static constexpr int32_t kMemberLimit = 20000;

  static SpoolViewObject* constructEmpty();
  // With enter, the spool names itself in the active page (checked);
  // otherwise the name is only copied.
  static SpoolViewObject* constructNamed(const vstring& name, bool enter);
  // A deep copy: settings, font and copies of every member; own scale 1.0
  // and no window state.
  static SpoolViewObject* constructCopy(const SpoolViewObject& source);
  // The record-reading constructor of type 107; null with error 51 pending
  // for a damaged record, nothing half-built kept.
  static object* constructFromRecord(diskBuffer& buffer, int32_t variant);
  // A new copy of an output object for a spool to keep (a deep copy of a
  // spool, the frozen copy of a view); null when the class makes none.
  static nobject* copyOutputObject(const nobject& source);
  // The fixed graph width of a new spool: 61 characters of the table font,
  // in tenths of an inch.
  static double defaultFixedWidth();

  SpoolViewObject();
  // Destroys the members, the last first.
  ~SpoolViewObject() override;

  int32_t typeCode() const override;
  nobject* copy(const vstring& name) const override;
  // A deep copy; null, with nothing pending, when a member makes no copy
  // (the caller then keeps this spool itself).
  nobject* frozenCopy() override;
  void write(workIOFile& file, ObjRef& ref) override;

  // Members.
  int32_t memberCount() const;
  nobject* member(int32_t index) const;
  // The member's index; -1 when it is none of this spool's.
  int32_t indexOfMember(const nobject* member) const;
  WinInfo* entry(int32_t index) const;
  WinInfo& ownEntry() const { return *ownEntry_; }
  SpoolViewObject* parentSpool() const { return parent_; }
  SpoolViewObject* rootSpool();
  bool isAncestorOf(const SpoolViewObject* spool) const;
  int32_t totalCount() const;
  std::string memberLabel(int32_t index, bool keepCase) const;
  bool isMemberNameFree(const std::string& name, int32_t exceptIndex) const;
  std::string memberComment(int32_t index) const;

  // Member operations; each leaves the thread's error record set on failure.
  // Takes ownership of the object (destroyed on failure); position -1
  // appends; scale -1 keeps its own size.
  [[nodiscard]] bool appendObject(nobject* object, int32_t position, double scale, bool show, bool uniqueName,
                                  const WinInfo* templateEntry);
  // A member name from a base that no member holds yet: "UNTITLED" numbered
  // from the counter (UNTITLED01, UNTITLED02 ...); another base as it stands
  // when it is free, else a copy's name, the base, "_" and the number after
  // the highest of its copies (TB1, TB1_01, TB1_02 ...), so that a copy
  // never reads as another object's name (TB101).
  std::string uniqueMemberName(const std::string& base, int32_t counter) const;
  [[nodiscard]] bool findMemberPath(const std::string& reference, int32_t& index, SpoolViewObject*& owner);
  [[nodiscard]] bool resolvePosition(const std::string& location, const std::string& offset, int32_t& index,
                                     SpoolViewObject*& owner);
  // Destroys the member, or only detaches it (the caller then owns it).
  nobject* removeMember(int32_t index, bool destroy);
  // Whether member `index` may go: the user is asked unless a program runs.
  bool confirmRemove(int32_t index) const;
  // Unless a program runs the user agrees first, and a member moving into
  // a spool that has its name is given another through the duplicate-name
  // dialog; false when refused or cancelled.
  [[nodiscard]] bool moveMember(int32_t from, SpoolViewObject* source, int32_t to,
                                SpoolViewObject* destination);
  // Unless a program runs the user agrees first.
  void flatten(int32_t index);
  nobject* extractMember(int32_t index) const;
  // A taken or illegal name is an error while a program runs; otherwise the
  // name dialog asks again until the name passes or the user cancels.
  void renameMember(int32_t index, const std::string& name);
  void setMemberDisplayName(int32_t index, const std::string& text);
  void setMemberComment(int32_t index, const std::string& text);
  // A member named UNTITLEDn with n the untitled counter gives its number
  // back (the counter goes down by one) when it is removed or renamed.
  void releaseUntitledName(const std::string& oldName);

  // Layout (spool_layout.cpp): pixel sizes and positions of the members.
  int32_t displayModeOf(int32_t type) const;
  double zoom() const { return ownEntry_->ownScale; }
  double effectiveZoom() const;
  double memberScale(int32_t index, int32_t mode);
  double memberOwnScale(int32_t index, int32_t mode) const;
  bool marginsApply() const;
  int32_t leftMarginPixels() const;
  int32_t topMarginPixels() const;
  int32_t spacingPixels() const;
  int32_t frameInset() const;
  int32_t namesLineHeightAtZoom() const;
  // The names font at the spool's zoom, in screen pixels.
  draw::FontSpec namesFontSpec() const;
  int32_t titleHeight(const WinInfo* memberEntry) const;
  int32_t commentHeight(int32_t index) const;
  double widthLimitOf(int32_t type) const;
  int32_t leftOffset(int32_t index, bool noMargin) const;
  int32_t verticalIndent(int32_t index) const;
  bool isMemberVisible(int32_t index) const;
  int32_t visibleCount() const;
  int32_t verticalIndentIfVisible(int32_t index) const;
  double separatorHalf(int32_t index, bool first) const;
  double naturalHeightOf(int32_t index);
  int32_t naturalWidthOf(int32_t index);
  // Scale -1: the member's current scale.
  int32_t memberHeight(int32_t index, double scale);
  int32_t memberWidth(int32_t index, double scale);
  int32_t memberTop(const WinInfo* memberEntry, int32_t index, bool first) const;
  // The spool's own height and width queries at a scale.
  int32_t heightAt(double scale);
  int32_t widthAt(double scale);
  // The layout pass: member positions, the laid-out height and the last
  // member's x; nothing in edit mode or without members.
  void contentExtent(int32_t& height, int32_t& x);
  void layout();

  // Layout setters; each leaves the thread's error record set and changes
  // nothing when it fails.
  void setVerticalSpacing(int32_t tenths);
  // Each 0 ... 50 tenths, or -99 for unchanged.
  void setMargins(int32_t left, int32_t top);
  void setMemberHorizontalIndent(int32_t index, int32_t tenths);
  void setMemberVerticalIndent(int32_t index, int32_t tenths);
  void setWidthLimit(int32_t type, double tenths, bool recurse);
  void setFixedWidth(int32_t type, double tenths);
  void setDisplayMode(int32_t type, int32_t mode);
  bool widthChangeAllowed(int32_t type) const;
  // Type 0: every member; inches -1: back to the natural size.
  void setTypeWidth(int32_t type, double inches, bool check);
  void setMemberWidth(int32_t index, int32_t type, double inches, bool check);
  int32_t setMemberScale(int32_t index, double scale, int32_t mode);
  void resetOwnScales(int32_t type);
  void shiftMembers(int32_t from, double dx, double dy);
  void invalidateSizes();
  void clearMemberSizes();
  void setZoom(double z);
  // Member names and comments take the font; the spool is marked changed.
  void setNamesFont(const TableFont& font);
  void setTreeWidth(int32_t width) { treeWidth_ = width > 10 ? width : 10; }

  // Display state: selection, shown members and edit mode.
  bool selectMember(int32_t index, bool flag);
  int32_t selectedIndex() const { return selectedIndex_; }
  void setMemberShown(int32_t index, bool shown);
  void setShownByKind(bool shown, int32_t kind);
  void setUseDisplayNames(bool on);
  bool inEditMode() const { return editing_ != 0; }
  void setEditMode(bool on);
  void editMember(int32_t index);
  SpoolViewObject* innermostEditSpool();
  SpoolViewObject* displayedSpool();
  bool isFixedAbove() const;
  void resetDisplayState();

  // Settings.
  int32_t options() const { return options_; }
  void setOptions(int32_t options) { options_ = options; }
  int32_t verticalSpacing() const { return verticalSpacing_; }
  int32_t topMargin() const { return topMargin_; }
  int32_t leftMargin() const { return leftMargin_; }
  int32_t treeWidth() const { return treeWidth_; }
  int32_t untitledCounter() const { return untitledCounter_; }
  int32_t tableMode() const { return tableMode_; }
  int32_t graphMode() const { return graphMode_; }
  double graphWidthLimit() const { return graphWidthLimit_; }
  double graphFixedWidth() const { return graphFixedWidth_; }
  double tableWidthLimit() const { return tableWidthLimit_; }
  const TableFont& namesFont() const { return namesFont_; }

  // Saving (spool_save.cpp). The SAVE command (withDialog false: the option
  // words and the file name) or the window's save (the dialog decides).
  // False when nothing was saved: the reason is the pending error (none
  // when the user declined).
  bool saveToDisk(bool withDialog, std::span<const vstring> options, const std::string& fileName);
  // The members one after the other, titles and comment lines as asked.
  void writeText(Spool& out, bool titles, bool comments);
  void writeThroughFilter(OutputFilter& filter, Spool& out, bool titles, bool comments);
  void writeRtf(OutputFilter& filter, Spool& out, bool titles, bool comments);

  // Printing (spool_print.cpp): the spool on the printer as one job, or to
  // the destination of the print settings; its text output for printers
  // without a print routine; the PRINT command, each member a job of its own.
  void print() override;
  bool writeOutput(OutputFilter& filter, Spool& spool, const OutputRange& range) override;
  void printMembers(const std::vector<std::string>& references);

  // Commands and @-members.
  viewObject* runView(int32_t code, int32_t flags) override;
  viewObject* runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) override;
  void evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                          int32_t code) override;

 private:
  void initDefaults();
  void copyMembersFrom(const SpoolViewObject& source);
  int32_t flattenInto(int32_t index, SpoolViewObject* target, int32_t position);
  [[nodiscard]] bool readRecord(diskBuffer& buffer);
  void appendByName(const std::string& arguments, std::span<const vstring> options, bool withPosition);
  void runMemberCommand(int32_t code, std::span<const vstring> options, const std::string& arguments);
  void runWidthCommand(int32_t code, std::span<const vstring> options, const std::string& arguments);
  double entryEffectiveScale(const WinInfo& e, int32_t mode) const;
  bool measureMember(int32_t index, double scale, double& width, double& height);
  void markEdited(int32_t index);
  void leaveEditMode();

  std::vector<WinInfo*> entries_;
  std::unique_ptr<WinInfo> ownEntry_;
  SpoolViewObject* parent_ = nullptr;
  int32_t options_ = spooloption::kDefault;
  int32_t editing_ = 0;
  int32_t topMargin_ = 2;
  int32_t leftMargin_ = 2;
  int32_t verticalSpacing_ = 2;
  int32_t selectedIndex_ = -1;
  int32_t treeWidth_ = 120;
  int32_t untitledCounter_ = 0;
  // A move waiting for the user's answer: another one meanwhile does nothing.
  bool moving_ = false;
  int32_t tableMode_ = 2;
  int32_t graphMode_ = 3;
  double graphWidthLimit_ = 80;
  double graphFixedWidth_ = 0;
  double tableWidthLimit_ = 80;
  TableFont namesFont_;
  int32_t cachedWidth_ = 0;
  int32_t cachedHeight_ = 0;
  SpoolViewObject* editChild_ = nullptr;
  bool editChain_ = false;
};

// The member as a spool; null when it is another kind of object. Only a
// spool has the spool's type code, which spares the cast that fails for
// every other member.
inline SpoolViewObject* asSpool(nobject* o) {
  return o != nullptr && o->typeCode() == typecode::kSpool ? static_cast<SpoolViewObject*>(o) : nullptr;
}

// Told before a member leaves a spool (removed, moved, flattened or
// destroyed with it), while the member still lives: the window layer drops
// the member's live pane, which holds on to it. None installed: nobody.
class SpoolMemberWatcher {
 public:
  virtual ~SpoolMemberWatcher() = default;
  virtual void memberLeaving(const SpoolViewObject& spool, const nobject& member) = 0;
};
SpoolMemberWatcher* installSpoolMemberWatcher(SpoolMemberWatcher* watcher);

// What turns an object reference of APPEND and INSERT into a new output
// object, owned by the caller: the command layer installs it. Null with an
// error pending when the reference names nothing that has output.
using SpoolMemberSource = nobject* (*)(const vstring& reference);
SpoolMemberSource installSpoolMemberSource(SpoolMemberSource source);
SpoolMemberSource currentSpoolMemberSource();

// What SAVE writes: the path, the format (outputformat codes: text, RTF or
// CSV), and whether titles and comment lines lead the members.
struct SpoolSaveOptions {
  std::string path;
  int32_t format = 1;
  bool titles = false;
  bool comments = false;
  // The spool's name with ".txt" in the current folder; empty unnamed.
  static SpoolSaveOptions defaultsFor(const SpoolViewObject& spool);
};

// The save dialog of the window layer; it edits the options and returns
// false when the user cancels. None installed: the options stand.
using SpoolSaveDialog = bool (*)(SpoolViewObject& spool, SpoolSaveOptions& options);
SpoolSaveDialog installSpoolSaveDialog(SpoolSaveDialog dialog);

// How spools print: 0 "Continuous", 1 "Print to fit", 2 "Individual";
// whether child spools take the mode (else they print continuously); and
// whether titles and comment lines lead the members.
// The spool size: "Normal - 100%" or "Custom" at the percent typed (read
// as an integer), which scales everything printed.
struct SpoolPrintSettings {
  int32_t mode = 0;
  bool applyToChildSpools = false;
  bool titles = false;
  bool comments = false;
  bool customSize = false;
  std::string spoolPercent = "100";
  // Members print at 0 "Native Dimensions" or 1 "Screen Proportional".
  int32_t childSize = 0;
  double spoolScaleFactor() const;
};
SpoolPrintSettings& spoolPrintSettings();
// The spool choices of the print options (the print options dialog's, or
// the settings' when a job starts) become the spools' print settings.
void applySpoolPrintOptions(const platform::PrintOptions& options);
// Registers the spool's print routine with the printer of print jobs.
void registerSpoolPrinting();

// Registers the reader of record 107, the spool destination of printing and
// the spool's print routine.
void registerSpoolObject();

}  // namespace tamrix
