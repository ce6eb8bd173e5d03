#pragma once
// The link to one outside program (R or MATLAB) that the X commands drive:
// the operations every link provides, the names a link makes on the outside
// side during one transfer, the workfile objects an XPUT names, and the
// link's output log. At most one link is open at a time; the X commands own
// it, and at most one link log exists.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/text/message_log.h"

namespace tamrix {

class XOptionParser;
class XMessageLog;
class object;
class objectList;
class nobject;
class series_list;
class SampleObservations;

namespace gui {
class TBaseWindow;
}

class IXAutomation {
 public:
  // The owner closes the link, empties the lists and frees it
  // (xlink_commands.cpp).
  virtual ~IXAutomation() = default;

  virtual std::string typeName() = 0;
  virtual void open(XOptionParser& parser) = 0;
  virtual void runCommand(XOptionParser& parser) = 0;
  virtual void getObjects(XOptionParser& parser) = 0;
  virtual void putObjects(XOptionParser& parser) = 0;
  virtual void close(XOptionParser& parser) = 0;
  virtual std::string outputTitle() = 0;
  virtual bool hasLog() { return true; }
  virtual void setLogVisibility(XOptionParser& parser);
  virtual bool isLogWindow(const gui::TBaseWindow* window);
  virtual void showLog(bool show);
  virtual void writeVersionHeader() {}
  virtual void writeVersionHeaderAfterClear() {}
  virtual void reportComError(std::string_view context);
  virtual void clearNames();
  virtual void addName(std::string_view name);
  virtual bool isNameFree(std::string_view name);
  virtual void addTempName(std::string_view name);
  virtual std::string makeTargetName(std::string_view name, std::string_view fallback, bool add, bool upperCase);
  virtual std::string tempNamesText();
  virtual bool isTransferable(const object& o);
  virtual bool collectPutObjects(std::string_view text, objectList& objects, series_list* group,
                                 objectList& results);
  // The objects one XPUT sends: what `argument` names less what `dropText`
  // (the @drop keyword) names, through collectPutObjects; false with the
  // error pending.
  bool collectPutSelection(std::string_view argument, std::string_view dropText, objectList& objects,
                           series_list& group, objectList& results);
  virtual void logMessage(std::string_view text) = 0;
  virtual bool objectExists(std::string_view name) = 0;
  virtual bool ObjectNameIsValid(std::string_view name) = 0;
  virtual bool isAlive() = 0;

  // The name in the link's case.
  std::string applyNameCase(std::string_view name) const;
  // Sets the thread's error and writes its message to the link log; the
  // error stays pending.
  void failWith(int32_t code, std::string_view text1, std::string_view text2);

  std::vector<std::string> usedNames;
  std::vector<std::string> tempNames;
  int32_t upperCaseNames = 0;
  int32_t caseGiven = 0;

 protected:
  IXAutomation();
};

// Frees the temporary groups of expressions that collectPutObjects put in
// the list when the transfer ends.
struct PutResults {
  objectList& list;
  ~PutResults();
};

// The open link and the link log; null when there is none.
IXAutomation* activeExternalLink();
void setActiveExternalLink(IXAutomation* link);
XMessageLog* activeLinkLog();
// The active link log, marked closed, stops being the active one; its window
// keeps showing it until the window closes (a log without a window goes).
void keepActiveLinkLog();
// Frees the kept logs whose windows are gone (all of them at exit).
void freeKeptLinkLogs(bool all);

// The window side of a link log: opens a window that shows it under the
// title ("X Log"), closes it, and marks it closed. Nothing is installed in a
// run without windows, where the log is kept all the same.
struct XLogWindowHooks {
  bool (*open)(XMessageLog& log, std::string_view title) = nullptr;
  void (*close)(XMessageLog& log) = nullptr;
  void (*markClosed)(XMessageLog& log) = nullptr;
  // Whether the window is the one that shows the log.
  bool (*shows)(const XMessageLog& log, const gui::TBaseWindow* window) = nullptr;
};
XLogWindowHooks installXLogWindowHooks(XLogWindowHooks hooks);

// Makes the link of a type word ("r", "m"); the link subsystems register
// theirs at start-up.
using ExternalLinkMaker = IXAutomation* (*)();
void registerExternalLinkMaker(std::string_view type, ExternalLinkMaker maker);
ExternalLinkMaker externalLinkMaker(std::string_view type);

class XMessageLog : public MessageLog {
 public:
  explicit XMessageLog(IXAutomation* link);
  ~XMessageLog() override;

  virtual void openWindow();
  virtual void appendKind0(std::string_view text, bool lineEnd) { append(0, text, lineEnd); }
  virtual void appendKind3(std::string_view text, bool lineEnd) { append(3, text, lineEnd); }
  virtual void appendKind1(std::string_view text, bool lineEnd) { append(1, text, lineEnd); }
  virtual void appendKind2(std::string_view text, bool lineEnd) { append(2, text, lineEnd); }
  virtual void clearLog();

  // Closes its window when it has one.
  void closeWindow();
  // Its window went (the user closed it).
  void windowClosed();
  // The window title gets " (CLOSED)"; nothing without a window.
  void markClosed();
  IXAutomation* link() const { return link_; }
  void detachLink() { link_ = nullptr; }
  bool hasWindow() const { return hasWindow_; }
  const std::string& title() const { return title_; }
  // Every line of the log as one text, a line end after each.
  std::string wholeText() const;

 private:
  void append(int32_t kind, std::string_view text, bool lineEnd);

  IXAutomation* link_;
  bool hasWindow_ = false;
  std::string title_;
};

// Predicates over the objects an XPUT gathers.
bool listHasMatrix(const objectList& objects);
bool listHasText(const objectList& objects, bool datesAsText);
bool listHasNumeric(const objectList& objects, bool datesAsText);
bool listIsOneKind(const objectList& objects, bool datesAsText);
bool listHasSeries(const objectList& objects);
bool listIsAllSeries(const objectList& objects);
// With a sample, series count its observations; without, their rows.
bool listHasSameLength(const objectList& objects, const SampleObservations* sample);
bool listNeedsVectors(const objectList& objects, const SampleObservations* sample, bool includeScalars);
// The object's length as listHasSameLength counts it; -1 for another kind.
int64_t transferLength(const object& o, const SampleObservations* sample);

}  // namespace tamrix
