#include "app/automation/x_automation.h"

#include <algorithm>
#include <memory>

#include "app/automation/x_option_parser.h"
#include "data/scalar/scalar.h"
#include "lang/rpn/rpn_drivers.h"
#include "objects/nv_matrix.h"
#include "objects/object_list.h"
#include "objects/page.h"
#include "platform/com/error_info.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/sample_observations.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

IXAutomation* theLink = nullptr;
XMessageLog* theLog = nullptr;
XLogWindowHooks windowHooks;

bool isAnySeries(int32_t type) { return type == typecode::kSeries || type == typecode::kAlpha || type == typecode::kLink; }

bool showsDates(const object& o) {
  const auto* m = dynamic_cast<const nvMatrix*>(&o);
  return m != nullptr && isDateFormatWord(m->displayFormat().numberWord);
}

bool isTextKind(const object& o, bool datesAsText) {
  switch (o.typeCode()) {
    case typecode::kStringVector:
    case typecode::kText:
    case typecode::kString:
    case typecode::kAlpha:
    case typecode::kStringValue: return true;
    case typecode::kSeries: return datesAsText && showsDates(o);
    default: return false;
  }
}

int64_t rowsOf(const object& o) {
  const auto* m = dynamic_cast<const vmatrix*>(&o);
  return m != nullptr ? m->rowCount() : 0;
}

}  // namespace

IXAutomation* activeExternalLink() { return theLink; }
void setActiveExternalLink(IXAutomation* link) { theLink = link; }
XMessageLog* activeLinkLog() { return theLog; }

namespace {
std::vector<std::unique_ptr<XMessageLog>>& keptLogs() {
  static std::vector<std::unique_ptr<XMessageLog>> logs;
  return logs;
}
}  // namespace

void keepActiveLinkLog() {
  XMessageLog* log = theLog;
  if (log == nullptr) return;
  theLog = nullptr;
  log->markClosed();
  log->detachLink();
  if (log->hasWindow()) {
    keptLogs().emplace_back(log);
  } else {
    delete log;
  }
  freeKeptLinkLogs(false);
}

void freeKeptLinkLogs(bool all) {
  auto& logs = keptLogs();
  std::erase_if(logs, [all](const std::unique_ptr<XMessageLog>& log) { return all || !log->hasWindow(); });
}

namespace {
std::vector<std::pair<std::string, ExternalLinkMaker>>& linkMakers() {
  static std::vector<std::pair<std::string, ExternalLinkMaker>> makers;
  return makers;
}
}  // namespace

void registerExternalLinkMaker(std::string_view type, ExternalLinkMaker maker) {
  for (auto& entry : linkMakers()) {
    if (entry.first == type) {
      entry.second = maker;
      return;
    }
  }
  linkMakers().emplace_back(type, maker);
}

ExternalLinkMaker externalLinkMaker(std::string_view type) {
  for (const auto& entry : linkMakers())
    if (entry.first == type) return entry.second;
  return nullptr;
}

XLogWindowHooks installXLogWindowHooks(XLogWindowHooks hooks) {
  const XLogWindowHooks previous = windowHooks;
  windowHooks = hooks;
  return previous;
}

IXAutomation::IXAutomation() {
  usedNames.reserve(10);
  tempNames.reserve(10);
}

void IXAutomation::setLogVisibility(XOptionParser& parser) {
  parser.parseOptions("true false show hide yes no 1 0", false);
  if (!parser.unrecognizedOptions().empty()) {
    threadErrorSetWithTexts(errorcode::kUnrecognizedOptions, vstring(),
                            vstringOf(parser.unrecognizedOptionsText()));
    return;
  }
  const bool hide = parser.hasOption("false", true) || parser.hasOption("hide", true) ||
                    parser.hasOption("0", true) || parser.hasOption("no", true);
  showLog(!hide);
}

bool IXAutomation::isLogWindow(const gui::TBaseWindow* window) {
  return theLog != nullptr && theLog->hasWindow() && window != nullptr && windowHooks.shows != nullptr &&
         windowHooks.shows(*theLog, window);
}

void IXAutomation::showLog(bool show) {
  if (theLog == nullptr && show) {
    theLog = new XMessageLog(this);
    theLog->openWindow();
    writeVersionHeader();
  } else if (theLog != nullptr && show && !theLog->hasWindow()) {
    // The user closed the window of a shown log: showing it opens it again.
    theLog->openWindow();
  } else if (theLog != nullptr && !show) {
    XMessageLog* log = theLog;
    theLog = nullptr;
    log->closeWindow();
    delete log;
  }
}

void IXAutomation::reportComError(std::string_view context) {
  const std::optional<platform::ErrorInfoRecord> info = platform::comTakeErrorInfo();
  if (!info.has_value()) {
    threadErrorSetWithTexts(errorcode::kCannotRetrieve, vstring(), vstringOf(context));
    return;
  }
  threadErrorSetWithTexts(errorcode::kOutsideFailure, vstringOf(info->description), vstring());
}

void IXAutomation::clearNames() {
  usedNames.clear();
  tempNames.clear();
}

void IXAutomation::addName(std::string_view name) { usedNames.push_back(asciiLowerCopy(name)); }

bool IXAutomation::isNameFree(std::string_view name) {
  const std::string lower = asciiLowerCopy(name);
  return std::find(usedNames.begin(), usedNames.end(), lower) == usedNames.end();
}

void IXAutomation::addTempName(std::string_view name) { tempNames.emplace_back(name); }

std::string IXAutomation::makeTargetName(std::string_view name, std::string_view fallback, bool add, bool upperCase) {
  std::string text = upperCase ? asciiUpperCopy(name) : std::string(name);
  text = trimmedText(text, BlankSet::kTextBlank);
  auto replaceAll = [&text](std::string_view from, std::string_view to, bool anyCase) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
      const std::string_view rest(text.data() + i, text.size() - i);
      if (rest.size() >= from.size() &&
          (anyCase ? asciiStartsWithNoCase(rest, from) : rest.substr(0, from.size()) == from)) {
        out += to;
        i += from.size();
      } else {
        out += text[i++];
      }
    }
    text = std::move(out);
  };
  replaceAll("&&const", "c", true);
  for (const char* c : {" ", "[", "]", "(", ")", ".", ":", ",", "@"}) replaceAll(c, "_", false);
  replaceAll("*", "_mult_", false);
  replaceAll("^", "_pow_", false);
  replaceAll("/", "_div_", false);
  replaceAll("+", "_plus_", false);
  replaceAll("-", "_minus_", false);
  replaceAll("\"", "", false);
  while (!text.empty() && text.front() == '_') text.erase(text.begin());
  while (!text.empty() && text.back() == '_') text.pop_back();
  {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '_' && i + 1 < text.size() && text[i + 1] == '_') {
        out += '_';
        ++i;
      } else {
        out += text[i];
      }
    }
    text = std::move(out);
  }
  std::string answer;
  if (!text.empty() && isNameFree(text)) {
    answer = text;
  } else {
    for (int32_t n = 1;; ++n) {
      std::string candidate;
      if (text.empty()) {
        candidate = std::string(fallback) + std::to_string(n);
      } else {
        candidate = text + (n < 10 ? "0" : "") + std::to_string(n);
      }
      if (isNameFree(candidate)) {
        answer = std::move(candidate);
        break;
      }
    }
  }
  if (add) addName(answer);
  return answer;
}

std::string IXAutomation::tempNamesText() {
  std::string out;
  for (const std::string& name : tempNames) {
    if (!out.empty()) out += ' ';
    out += name;
  }
  return out;
}

bool IXAutomation::isTransferable(const object& o) {
  switch (o.typeCode()) {
    case typecode::kSample:
    case typecode::kStringVector:
    case typecode::kString:
    case typecode::kScalar:
    case typecode::kGroup:
    case typecode::kSymmetricMatrix:
    case typecode::kMatrix:
    case typecode::kVector:
    case typecode::kCoefficientVector:
    case typecode::kSeries:
    case typecode::kAlpha:
    case typecode::kLink: return true;
    default: return false;
  }
}

PutResults::~PutResults() {
  for (int32_t i = 0; i < list.count(); ++i) delete list.at(i);
}

bool IXAutomation::collectPutSelection(std::string_view argument, std::string_view dropText,
                                       objectList& objects, series_list& group, objectList& results) {
  if (!collectPutObjects(argument, objects, &group, results)) return false;
  if (dropText.empty()) return true;
  objectList dropped;
  series_list droppedGroup(30);
  if (!collectPutObjects(dropText, dropped, &droppedGroup, results)) return false;
  for (int32_t i = 0; i < dropped.count(); ++i) (void)objects.remove(dropped.at(i), false);
  return true;
}

bool IXAutomation::collectPutObjects(std::string_view text, objectList& objects, series_list* group,
                                     objectList& results) {
  Page* page = currentPage();
  const auto take = [&](nobject* o) {
    (void)objects.insert(o);
    if (group != nullptr && isAnySeries(o->typeCode())) (void)group->addMember(o, 0, false, -1, false, nullptr);
  };
  // A group specification (series expressions such as log(x) or x(-1), or
  // a sample, which stands for its dummy series) read into a temporary
  // group that the caller frees with the other results; lags and leads
  // become shifted copies, so that the values sent are the ones named.
  const auto takeSpecification = [&](const std::string& spec) {
    series_list read(30);
    if (page != nullptr) (void)read.addSpecList(vstringOf(spec), false, true, 1, false, false);
    if (page == nullptr || threadErrorPending() || read.count() == 0) {
      threadErrorClear();
      return false;
    }
    auto* made = new series_list(read, true);
    for (int32_t m = 0; m < made->count() && m < read.count(); ++m) made->setMemberText(m, read.memberText(m));
    (void)results.insert(made);
    for (int32_t m = 0; m < made->count(); ++m) {
      nobject* member = made->memberAt(m);
      if (member != nullptr && isAnySeries(member->typeCode())) take(member);
    }
    return true;
  };
  command reader(vstringOf(text));
  while (!threadErrorPending()) {
    const std::string token(reader.nextToken().view());
    if (token.empty()) break;
    const std::string upper = asciiUpperOutsideQuotes(token);
    objectList matched;
    if (page != nullptr) {
      if (upper.find_first_of("*?") != std::string::npos) {
        page->objectsMatching(matched, vstringOf(upper), false, false);
      } else if (nobject* named = page->findObject(vstringOf(upper), typecode::kAny, false)) {
        (void)matched.insert(named);
      }
      threadErrorClear();
    }
    if (matched.count() > 0) {
      bool tookOne = false;
      for (int32_t i = 0; i < matched.count(); ++i) {
        auto* o = static_cast<nobject*>(matched.at(i));
        if (o == nullptr || !isTransferable(*o)) continue;
        tookOne = true;
        if (o->typeCode() == typecode::kGroup) {
          const auto* members = dynamic_cast<const var_list*>(o);
          for (int32_t m = 0; members != nullptr && m < members->count(); ++m) {
            nobject* member = members->memberAt(m);
            if (member != nullptr && isAnySeries(member->typeCode())) take(member);
          }
        } else if (o->typeCode() == typecode::kSample) {
          (void)takeSpecification(o->name());
        } else {
          take(o);
        }
      }
      if (!tookOne) {
        threadErrorSetWithTexts(2136, vstringOf(token), vstring());
        return false;
      }
      continue;
    }
    // Names nothing in the page: an expression of the page's data, series
    // first, then one number.
    if (takeSpecification(upper)) continue;
    double value = 0;
    const std::string expression = upper.starts_with("=") ? upper.substr(1) : upper;
    if (page != nullptr && evaluateTypedNumber(vstringOf(expression), value)) {
      auto* number = new Scalar(value);
      (void)results.insert(number);
      take(number);
      continue;
    }
    threadErrorClear();
    failWith(2225, "", token);
  }
  return !threadErrorPending();
}

std::string IXAutomation::applyNameCase(std::string_view name) const {
  return upperCaseNames != 0 ? asciiUpperCopy(name) : asciiLowerCopy(name);
}

void IXAutomation::failWith(int32_t code, std::string_view text1, std::string_view text2) {
  threadErrorSetWithTexts(code, vstringOf(text1), vstringOf(text2));
  const std::string message(formatThreadErrorMessage(false).view());
  logMessage(message);
}

XMessageLog::XMessageLog(IXAutomation* link) : link_(link) {
  setLogName(vstring("XLOG"));
  clearText();
}

XMessageLog::~XMessageLog() {
  if (theLog == this) theLog = nullptr;
  closeWindow();
}

void XMessageLog::openWindow() {
  title_ = link_ != nullptr ? link_->outputTitle() : std::string();
  hasWindow_ = windowHooks.open != nullptr && windowHooks.open(*this, title_);
}

void XMessageLog::windowClosed() { hasWindow_ = false; }

void XMessageLog::closeWindow() {
  if (hasWindow_ && windowHooks.close != nullptr) windowHooks.close(*this);
  hasWindow_ = false;
}

void XMessageLog::markClosed() {
  if (!hasWindow_) return;
  title_ += " (CLOSED)";
  if (windowHooks.markClosed != nullptr) windowHooks.markClosed(*this);
}

void XMessageLog::clearLog() {
  clearText();
  if (link_ != nullptr) link_->writeVersionHeaderAfterClear();
}

void XMessageLog::append(int32_t kind, std::string_view text, bool lineEnd) {
  // The link's log takes every line, also while an error is pending: the
  // failing call writes its own message here.
  const ThreadErrorScope pending;
  resumeLogging();
  (void)addLine(kind, text, static_cast<int32_t>(text.size()), lineEnd);
}

std::string XMessageLog::wholeText() const {
  std::string out;
  for (const std::string& line : allLines()) out.append(line).append("\n");
  return out;
}

bool listHasMatrix(const objectList& objects) {
  for (int32_t i = 0; i < objects.count(); ++i) {
    const int32_t t = objects.at(i)->typeCode();
    if (t == typecode::kSymmetricMatrix || t == typecode::kMatrix) return true;
  }
  return false;
}

bool listHasText(const objectList& objects, bool datesAsText) {
  for (int32_t i = 0; i < objects.count(); ++i)
    if (isTextKind(*objects.at(i), datesAsText)) return true;
  return false;
}

bool listHasNumeric(const objectList& objects, bool datesAsText) {
  for (int32_t i = 0; i < objects.count(); ++i)
    if (!isTextKind(*objects.at(i), datesAsText)) return true;
  return false;
}

bool listIsOneKind(const objectList& objects, bool datesAsText) {
  return objects.count() > 0 && listHasNumeric(objects, datesAsText) != listHasText(objects, datesAsText);
}

bool listHasSeries(const objectList& objects) {
  for (int32_t i = 0; i < objects.count(); ++i) {
    const int32_t t = objects.at(i)->typeCode();
    if (t == typecode::kSeries || t == typecode::kAlpha) return true;
  }
  return false;
}

bool listIsAllSeries(const objectList& objects) {
  if (objects.count() == 0) return false;
  for (int32_t i = 0; i < objects.count(); ++i) {
    const int32_t t = objects.at(i)->typeCode();
    if (t != typecode::kSeries && t != typecode::kAlpha) return false;
  }
  return true;
}

int64_t transferLength(const object& o, const SampleObservations* sample) {
  switch (o.typeCode()) {
    case typecode::kString:
    case typecode::kScalar: return 1;
    case typecode::kSeries:
    case typecode::kAlpha: return sample != nullptr ? sample->includedCount() : rowsOf(o);
    case typecode::kStringVector:
    case typecode::kVector:
    case typecode::kCoefficientVector:
    case typecode::kSymmetricMatrix:
    case typecode::kMatrix: return rowsOf(o);
    default: return -1;
  }
}

bool listHasSameLength(const objectList& objects, const SampleObservations* sample) {
  if (objects.count() == 0) return true;
  if (listHasMatrix(objects)) {
    for (int32_t i = 0; i < objects.count(); ++i) {
      const int32_t t = objects.at(i)->typeCode();
      if (t != typecode::kSymmetricMatrix && t != typecode::kMatrix) return false;
    }
  }
  const int64_t first = transferLength(*objects.at(0), sample);
  for (int32_t i = 0; i < objects.count(); ++i) {
    const int64_t n = transferLength(*objects.at(i), sample);
    if (n < 0 || n != first) return false;
  }
  return true;
}

bool listNeedsVectors(const objectList& objects, const SampleObservations* sample, bool includeScalars) {
  for (int32_t i = 0; i < objects.count(); ++i) {
    const int32_t t = objects.at(i)->typeCode();
    if (t == typecode::kStringVector || t == typecode::kVector || t == typecode::kCoefficientVector) return true;
    if (includeScalars && (t == typecode::kString || t == typecode::kScalar)) return true;
    if (sample != nullptr && (t == typecode::kSeries || t == typecode::kAlpha)) return true;
  }
  return false;
}

}  // namespace tamrix
