#pragma once
// A named workfile object: a buffer object whose storage block starts with
// the ObjectHeader (object_header.h). The header carries the name, the change
// stamp, the labels and the dependency links; the class's payload follows it.
// Objects are created, named, changed and deleted on the GUI thread only.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "objects/object_header.h"
#include "runtime/buffer_object.h"

namespace tamrix {

class vstring;
class Page;
class objectList;
class workIOFile;
class ButtonBarBinding;
class viewObject;
struct KeywordRecord;
struct MemberValue;

// Command numbers of the words every named object takes: below 200 views
// (0 the default), from 200 procedures, and 99999 + i the object add-in i.
inline constexpr int32_t kDefaultViewCode = 0;
inline constexpr int32_t kDisplayCode = 198;
inline constexpr int32_t kLabelViewCode = 199;
inline constexpr int32_t kCopyCode = 281;
inline constexpr int32_t kDisplayNameCode = 282;
inline constexpr int32_t kLabelCode = 1000;
inline constexpr int32_t kClearHistoryCode = 5200;
inline constexpr int32_t kFirstAddinCode = 99999;

// The procedures that every named object runs itself: COPY, DISPLAYNAME,
// LABEL and CLEARHISTORY.
bool isDefaultProcCode(int32_t code);

// The named object: the base class of every object a page holds by name.
class nobject : public bufferObject {
 public:
  // Takes a block for the header and `payloadBytes` behind it; the creation
  // time is set when the block could be had.
  explicit nobject(int32_t payloadBytes = 0);
  // Drops the dependency links, labels, graph attributes and specification
  // text, leaves the active page, lets the interpreter forget the object and
  // frees the block.
  ~nobject() override;
  // Named objects are many and of few sizes: they take their memory from
  // the object heap, where the chunks that objects deleted on any thread
  // gave back serve the next ones on pages already in use; from the
  // system's allocator when the heap's classes are full.
  static void* operator new(std::size_t bytes);
  static void operator delete(void* p) noexcept;
  // Made in place, in storage the caller owns.
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}

  int32_t headerBytes() const override { return kObjectHeaderBytes; }
  // Null when the block could not be had.
  ObjectHeader* header() const { return reinterpret_cast<ObjectHeader*>(block()); }

  // Storage.
  // Frees the block, takes one for the header and the payload, zeroes the
  // header, marks the object listed and touches it. Null when none could be had.
  void* allocateBuffer(int32_t payloadBytes);
  // Whether the header holds nothing but what allocateBuffer, the creation
  // time and the name put there (its stamps aside), and nobody holds the
  // object: it is as it was made.
  bool asAllocated() const;
  // Whether the object holds what `other` holds beyond its name, labels and
  // stamps: the same shape words, conversion code, view, display and state
  // bytes, neither has a window, dependency links, specification text or
  // graph attributes, and nobody holds or runs either. (The listed mark is
  // set by the naming into a page.)
  bool headerSettingsMatch(const nobject& other) const;
  // What the destructor tells the open pages and the interpreter: that the
  // object goes. Every place that knows it forgets it.
  void announceGone();
  // Stamps an object as allocateBuffer and the constructor do: made now,
  // changed now.
  void stampAsNew();
  // Resizes the block keeping its contents; false (error 4) when it cannot.
  [[nodiscard]] bool resizeBuffer(int32_t payloadBytes);
  // The same for a payload written next: only its last `zeroedTail` bytes
  // are zeroed, the rest is left to be overwritten (resizeForOverwrite).
  [[nodiscard]] bool resizeBufferForOverwrite(int32_t payloadBytes, int32_t zeroedTail);
  // Exchanges the blocks (header and payload) and data words of two objects.
  void swapStorage(nobject& other);
  // Exchanges only the headers of the two blocks.
  void swapHeader(nobject& other);

  // Queries of object.
  int32_t typeCode() const override { return 0; }
  const char* name() const override;
  vstring& nameTempString() const override;
  bool isListed() const override;
  bool isNamedObject() const override { return true; }
  bool isChangeable() const override { return (stateFlags() & kStateUnchangeable) == 0; }
  void describeForList(ObjectListLine& line) const override;
  int32_t refreshFromDependency() override;

  bool hasName() const { return header() != nullptr && header()->name[0] != 0; }

  // Names (object_names.cpp).
  // Checks the dependants, then names the object in the active page (assignName).
  virtual bool rename(const vstring& name, bool validate, bool listed);
  virtual vstring& contextName(const vstring& context) const;
  // With validate, answers the nonzero result of isValidObjectName
  // (reported) when the name is illegal, a name of more than 24 characters
  // among them, and leaves the object as it was. Otherwise copies the name
  // into the header and touches the object.
  virtual int32_t setName(const vstring& name, bool validate);
  // Copies the name into the header as setName does, without the touch:
  // for an object whose change time is set next (one read from a record).
  void setNameUnstamped(const vstring& name);
  // Names or renames the object in the active page; true on success. A
  // failed rename restores the old name and list place and keeps the error.
  bool assignName(const vstring& name, bool validate, bool listed);
  // Gives an object a command produced the name, replacing an object of that
  // name after asking; returns this object.
  nobject* replaceOrName(const vstring& name, bool askFlag, bool interactive, const nobject* source);
  nobject* placeResultObject(const vstring& name, bool showError, bool discardUnnamed, const vstring& remark,
                             bool show);
  vstring& typeName() const;
  // The type as @DTYPE names it: the type name, where a subclass has no
  // more exact one (a row vector's "ROWVECTOR").
  virtual vstring& detailedTypeName() const { return typeName(); }
  // Sets error 105 ("is not a member or procedure of") for a word the
  // object does not answer, with what is meant where the member rows name
  // it (a matrix's @ROWS is the function @ROWS(M)).
  void failNotAMember(const vstring& word) const;
  vstring& memberTypeName() const;
  vstring& valueKindName(bool withLink) const;
  // The text of one column of the object list (0 to 11).
  vstring& columnText(int32_t column) const;
  void copyNameIntoHeader(const char* text);
  void clearName();
  // Takes the object out of the active page and clears its name; true when
  // the page held it.
  bool removeFromActivePage();
  // Deletes an object that a list holding it has just let go, as a list
  // deletes its objects: its destructor looks for it in no page. Through
  // `deleter` when given (which may also keep it for later: then it is
  // deleted as any object is).
  static void deleteUnlisted(nobject* object, void (*deleter)(nobject*) = nullptr);

  // Header.
  virtual ObjectWindow* window() const;
  bool closeWindow();
  void setWindow(ObjectWindow* window);
  virtual int32_t barItem() const { return 0; }
  virtual int32_t iconCode() const { return 26; }
  virtual int32_t viewClassCode() const { return 0; }
  virtual int32_t lastViewCode() const;
  // The change stamp; one owed (oweStamp) is taken now.
  const ChangeStamp& stamp() const;
  int32_t creationTime() const;
  // Marks the object changed, its stamp taken when it is next read: for an
  // object that no page lists and whose stamp nothing reads between its
  // changes (a program's own variable, changed on every pass of a loop).
  void oweStamp() {
    if (ObjectHeader* h = header()) h->stamp.owe();
  }
  // Stamps the object now (unless its values come from a database link) and
  // makes the active page as new as it.
  virtual void touch();
  // Sets the change time from outside (a stamp with sequence 0); 0 or a time
  // in the future is a touch.
  virtual void setChangeTime(int64_t seconds);
  // 135 for the page's protected built-in object, 131 for its two fixed
  // built-in objects, otherwise the header's state byte.
  virtual int32_t stateFlags() const;
  void setStateByte(uint8_t state);
  uint8_t displayCodeAt(int32_t i) const;
  void setDisplayCode(int32_t i, uint8_t value);
  vstring& headerSpecText() const;
  void setHeaderSpecText(const vstring& text);
  GraphAttributes* graphAttributes() const;
  void setGraphAttributes(GraphAttributes* attributes);
  dependencySpec* dependencySpecification() const;
  void setDependencySpecification(dependencySpec* spec);

  // Holding. An unnamed object that belongs to its holders loses a holder and
  // stays while others hold it; any other unnamed object is deleted at once
  // (true). A named object is only released.
  bool releaseOrDelete();
  void clearKeepFlag() { setFlags(0); }

  // Class properties and hooks with their defaults.
  virtual void recordFormulaHistory() {}
  virtual bool isDatabaseLinked() const { return false; }
  virtual bool isFormulaBased() const { return false; }
  virtual bool isUnnamedDerived() const { return false; }
  virtual bool hasLinkSpecification() const { return false; }
  // One of the two fixed built-in objects of an open page.
  virtual bool isWorkfileOwnObject() const;
  virtual bool hasViews() const { return false; }
  virtual bool isTextObject() const { return false; }
  virtual bool isRegularObject() const { return true; }
  // A copy under a new name; classes that cannot be copied say so in the
  // status line and answer null.
  virtual nobject* copy(const vstring& name) const;
  virtual void recordDefinitionHistory() {}
  virtual int32_t conformToPageSize(int32_t oldSize, int32_t newSize);
  virtual double estimationValue() const;
  virtual nobject* specificationTextObject() const { return nullptr; }
  virtual bool isSampleBased() const { return false; }
  virtual vstring& mapStoreName(const vstring& name) const;
  virtual nobject* self() { return this; }
  virtual int32_t createWindow() { return 0; }
  // Lets go of the objects that depend on this one by name (dependency hooks).
  virtual void dropDependents();
  virtual void refresh(bool /*force*/) {}
  virtual void copyLabelsIf(const nobject& source, bool flag);
  virtual bool canMakeModel() const { return false; }

  // Dependencies (object_dependencies.cpp; the record is dependency_spec.h).
  // A new plain record (owner this, the text, the page) installed in the
  // header; classes with formulas, conditions or members make their own.
  virtual dependencySpec* makeDependencySpec(const vstring& text, int32_t kind, Page* page, bool flag);
  // Deletes the header's record and clears the field.
  void deleteDependencySpec();
  // Rebuilds the sources of an existing record, or makes a plain one.
  void ensureDependencySpec();
  // Forgets the definition: the record's reset.
  void dropDefinition();
  // True when the object is this one or when a source of this object
  // depends on it; with null, whether a source depends on this object.
  virtual bool dependsOn(const nobject* other) const;
  // Adds to the list the objects this one stands for; the plain object adds
  // itself unless excluded. 1 when anything was added.
  virtual int32_t addToList(objectList& list, bool exclude, bool withPlaceholders);
  int32_t sourceCount() const;
  int32_t dependantCount() const;
  bool hasSources() const { return sourceCount() > 0; }
  // The object changed: each dependant updates, in the page of the record,
  // with the error pending before kept aside. The first error of each
  // dependant that fails is shown once at the end, naming it.
  void notifyDependents(int32_t reason, bool touchFirst);
  // One observation changed: as above through updateObservation; then the
  // object's window repaints at once.
  void notifyDependentsOfObservation(int32_t observation, int32_t reason);
  // The object leaves the page: it lets go of its sources, leaves the
  // page's list, its dependants are told and its name is cleared. Nothing
  // without an active page or without a record.
  void detachAndUnlist();

  // Commands, views, procedures and @-members (object_commands.cpp).
  // The class's @-member tables, searched in the order sub-objects, own
  // members, the members that follow the own ones (the coefficient
  // statistics of pools), then the second table; null when the class has
  // none. By default they are the tables of the object's type code
  // (objectWordTables): a class with members of its own has the members
  // common to every object as its second table; one without has the common
  // members as its own and an empty second table.
  virtual const KeywordRecord* subObjectTable() const;
  virtual const KeywordRecord* memberTable() const;
  virtual const KeywordRecord* membersAfterOwnTable() const;
  virtual const KeywordRecord* procTable() const;
  // The bar binding of the class's windows, whose word table holds the
  // class's view and procedure words: by default the binding of the object's
  // type code, or the plain binding for a type without words.
  virtual ButtonBarBinding* barDescriptor() const;
  // The command number of a word (compared without case): the class's own
  // words first, then the words of every object (not for samples), then the
  // add-in commands for the object's type; -1 with error 187 otherwise.
  int32_t commandCode(const vstring& word);
  // The member token of an @-member word, its member number into `id`
  // (-1 when none has it); 1401 when no table has the word.
  int32_t lookupMember(const vstring& word, int32_t* id) const;
  void evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                          int32_t code) override;
  // Whether the member number is one every named object answers (@NAME,
  // @TYPE, @UPDATETIME ...), estimated or not.
  static bool isCommonMember(int32_t code);
  // An @-member written as a word with its arguments ("@NAME", "@X(2)").
  void evaluateMemberByWord(MemberValue& result, const vstring& word);
  // Builds the view of the code, holding the object meanwhile.
  viewObject* makeView(int32_t code, int32_t flags);
  // Runs the procedure of the code, holding the object meanwhile; a view to
  // show, or null. `handled`, when given, is set to whether the class
  // carried the code out: false when the code reached the default of
  // runDefaultProc (a view the class only builds, or a word it lists but
  // does not carry out).
  viewObject* runCommand(int32_t code, std::span<const vstring> options, const vstring& arguments,
                         bool* handled = nullptr);
  // Whether a view or procedure of the object is still running (makeView,
  // runCommand): such an object is neither replaced nor deleted under it,
  // whatever its own procedure or a command it runs names.
  bool isRunningReceiver() const { return runningReceiver_ > 0; }
  // Finishes a view built for the object's window: it gets the bar (the
  // class's when none is given) and the code. A failed view is deleted and
  // the default view built instead (the pending error shown, or cleared); a
  // missing view for code 199 is the label view.
  viewObject* attachView(int32_t code, viewObject* view, ButtonBarBinding* bar, bool showErrors);
  // The view of a code; null when the class has none.
  virtual viewObject* runView(int32_t code, int32_t flags);
  // The procedure of a code; the default runs the procedures of every object.
  virtual viewObject* runProc(int32_t code, std::span<const vstring> options, const vstring& arguments);
  viewObject* runDefaultProc(int32_t code, std::span<const vstring> options, const vstring& arguments);
  // A model made from the object (a link line to a named object, otherwise
  // its specification), placed under the name; null when none was made.
  nobject* makeModel(const vstring& name, bool show);

  // Estimation results. Objects without estimation results report error 500
  // and answer empty or zero.
  virtual nobject* estimationResultObject() const;
  virtual void describeEstimationResults() const;
  virtual int32_t estimationResultCode() const;
  virtual void countEstimationResults() const;
  virtual double estimationObsCount() const;
  virtual double estimationCoefCount() const;
  virtual int32_t estimationResultFlag() const;
  virtual double estimationDegreesOfFreedom() const;
  virtual void finishEstimationResults() const;

  // Workfile records (nobject_records.cpp).
  // Writes the object's record, its attributes and its directory entry into
  // the file's current section; the entry's index, 0 when nothing was
  // written (an error pending, or a record of size 0).
  int32_t writeToDirectory(workIOFile& file);
  // Reads the attribute chain that starts at the position: graph attributes
  // (types 47 and 78, from version 800600 on) are installed, a data record
  // (type 55) goes to readDataRecord, other records are passed over. A
  // reference met twice is error 51.
  void readAttributeChain(workIOFile& file, int32_t position);
  // The graph attributes as a type-78 record behind an attribute reference.
  int32_t writeAttributeBlock(workIOFile& file) override;
  // The data record (type 55) behind an attribute reference; 0 when the
  // object wrote none.
  int32_t writeAttributeRecord(workIOFile& file);
  // The extra data some classes keep beside their record (matrices and
  // series); the others write none and read nothing.
  virtual void writeDataRecord(workIOFile& /*file*/, ObjRef& /*ref*/) {}
  virtual void readDataRecord(workIOFile& /*file*/, const ObjRef& /*ref*/) {}
  // The bytes the object takes as a single-object image (or, without
  // singleObject, as a directory entry's records); 0 with an error pending.
  int64_t storedSize(bool singleObject);

  // Labels (object_labels.cpp).
  LabelRecord* labelRecord(bool create);
  const LabelRecord* labelRecord() const;
  // Replaces the labels by a copy of `record` (null: no labels).
  void copyLabelsFrom(const LabelRecord* record);
  // The source's labels become this object's, the source left without any
  // (for a source that is thrown away once it was copied).
  void takeLabelsFrom(nobject& source);
  // The labels an attribute text gives: a copy of the text is kept whole
  // and parsed when the labels are first looked at.
  void setLabelsFromAttributeText(const vstring& text);
  void setLabelsFromAttributeText(std::string_view text);
  void setLabelsFromAttributeTextAndTouch(const vstring& text);
  vstring& labelFieldByKeyword(const vstring& keyword) const;
  int32_t setLabelField(int32_t position, const vstring& keyword, const vstring& value, bool removeEmpty);
  void setDisplayName(const vstring& value);
  void setDescriptionLabel(const vstring& value);
  void setSourceLabel(const vstring& value);
  void setUnitsLabel(const vstring& value);
  vstring& sourceLabel() const;
  vstring& unitsLabel() const;
  vstring& displayNameOrName() const;
  void addLabelText(const vstring& text);
  void appendRemark(const vstring& text);
  void appendHistoryText(const vstring& text, bool touchObject);
  // Adds the history line of a command run over a sample (the active page's
  // current sample when `sampleText` is null) when history recording is on.
  void recordHistory(const vstring& commandText, const vstring* sampleText);
  void clearHistory();
  void clearRemarks();
  vstring& lastHistoryLine() const;
  vstring& labelText(int32_t index) const;
  vstring& lastUpdatedText() const;
  vstring& labelLine(int32_t index) const;
  void setLabelLine(int32_t index, const vstring& text);
  vstring& labelListEntry(int32_t index) const;
  void setLabelListEntry(int32_t index, const vstring& text);
  void labelFieldEntry(int32_t index, vstring& name, vstring& value) const;
  // The LABEL command: returns true when the caller is to show the label view
  // (no option and no text).
  bool labelProc(const vstring& arguments, const vstring* options, int32_t optionCount);

 protected:
  // The real type of an object stored as type 53.
  virtual int32_t subtypeCode() const { return 0; }

 private:
  // Makes the active page follow the object's new stamp.
  void passStampToPage();
  void deleteHeaderRecords();

  int32_t runningReceiver_ = 0;
};

// The object as a named object, or null: its own answer in place of a
// search of the class hierarchy (a dynamic_cast costs a loader's object
// about a microsecond).
inline nobject* asNamedObject(object* o) {
  return o != nullptr && o->isNamedObject() ? static_cast<nobject*>(o) : nullptr;
}

}  // namespace tamrix
