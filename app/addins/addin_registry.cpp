#include "app/addins/addin_registry.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <utility>

#include "lang/keywords/command_words.h"
#include "platform/settings/merged_changes.h"
#include "platform/sys/file_access.h"
#include "platform/text/ascii_case.h"
#include "platform/text/code_page.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// Blanks, tabs and line ends off both ends.
std::string trimmedSpace(std::string_view text) { return trimmedText(text, BlankSet::kSpaceTabLine); }

constexpr size_t kMaxLineLength = 1024;
constexpr int32_t kOptionsExamined = 6;

AddinRegistry* installed = nullptr;

// The text between its enclosing double quotes with every doubled quote
// made one; a text without them stays as it is.
std::string unquoted(std::string_view text) {
  vstring v;
  v.assignView(text);
  v.unquoteDoubled();
  return std::string(v.view());
}

std::string inQuotesDoublingQuotes(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    out.push_back(c);
    if (c == '"') out.push_back('"');
  }
  out.push_back('"');
  return out;
}

int32_t leniently(const std::string& token) {
  vstring v;
  v.assignView(token);
  const double value = v.parseNumberLenient();
  if (!std::isfinite(value)) return 0;
  return static_cast<int32_t>(std::trunc(std::clamp(value, -2147483648.0, 2147483647.0)));
}

bool isFolderLine(std::string_view line) {
  return line.find('=') != std::string_view::npos && line.size() >= 4 && asciiUpperCopy(line.substr(0, 4)) == "PATH";
}

std::string programBaseName(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = base.rfind('.');
  if (dot != std::string_view::npos && dot > 0) base = base.substr(0, dot);
  return std::string(base);
}

bool hasExtension(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.rfind('.');
  return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash) &&
         dot + 1 < path.size();
}

}  // namespace

ui::DialogValues addinEntryValues(const AddinEntry& entry) {
  using namespace addindialog;
  ui::DialogValues values;
  values.setText(kProgramFile, entry.programPath);
  values.setText(kDocFile, entry.docFile);
  values.setText(kMenuText, entry.menuText);
  values.setText(kProcName, entry.procName);
  values.setText(kDescription, entry.description);
  values.setNumber(kMenuCheck, (entry.flags & kAddinMenuEntry) != 0 ? 1 : 0);
  values.setNumber(kAssignCheck, (entry.flags & kAddinCommand) != 0 ? 1 : 0);
  const std::vector<int32_t>& types = addinTypeList();
  std::string labels;
  for (int32_t type : types) labels += (labels.empty() ? "" : "\n") + addinTypeListLabel(type);
  values.setText(kTypeList, labels);
  const auto at = std::find(types.begin(), types.end(), entry.objectType);
  values.setNumber(kTypeList, at == types.end() ? 0 : static_cast<int32_t>(at - types.begin()));
  return values;
}

// The file.

ProgRegText parseProgRegText(std::string_view text) {
  ProgRegText out;
  bool first = true;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kMaxLineLength) line = line.substr(0, kMaxLineLength);
    if (first) {
      first = false;
      if (isFolderLine(line)) out.folder = std::string(line.substr(line.find('=') + 1));
      continue;
    }
    if (trimmedSpace(line).empty()) continue;
    const std::vector<std::string> tokens = commandTokens(std::string(line));
    const auto field = [&](size_t i) { return i < tokens.size() ? unquoted(tokens[i]) : std::string(); };
    AddinEntry entry;
    entry.programPath = field(0);
    entry.procName = field(1);
    entry.menuText = field(2);
    entry.objectType = tokens.size() > 3 ? leniently(tokens[3]) : 0;
    entry.flags = static_cast<uint8_t>((tokens.size() > 4 ? leniently(tokens[4]) : 0) & 0xFF);
    entry.docFile = field(5);
    entry.description = field(6);
    out.entries.push_back(std::move(entry));
  }
  return out;
}

std::string formatProgRegText(const std::string& folder, const std::vector<AddinEntry>& entries) {
  std::string text = "PATH=" + folder + "\r\n";
  for (const AddinEntry& e : entries) {
    text += inQuotesDoublingQuotes(e.programPath) + " " + inQuotesDoublingQuotes(e.procName) + " " +
            inQuotesDoublingQuotes(e.menuText) + " " + std::to_string(e.objectType) + " " +
            std::to_string(e.flags) + " " + inQuotesDoublingQuotes(e.docFile) + " " +
            inQuotesDoublingQuotes(e.description) + "\r\n";
  }
  return text;
}

// The registry.

AddinRegistry::AddinRegistry(std::string iniPath, std::string defaultFolder) : iniPath_(std::move(iniPath)) {
  load();
  if (folder_.empty()) {
    folder_ = std::move(defaultFolder);
    while (folder_.size() > 1 && (folder_.back() == '/' || folder_.back() == '\\')) folder_.pop_back();
    if (!folderExists(folder_)) (void)::mkdir(platform::utf8OfProgramText(folder_).c_str(), 0755);
  }
}

const AddinEntry* AddinRegistry::entry(int32_t index) const {
  if (index < 0 || index >= entryCount()) return nullptr;
  return &entries_[static_cast<size_t>(index)];
}

AddinEntry* AddinRegistry::mutableEntry(int32_t index) {
  if (index < 0 || index >= entryCount()) return nullptr;
  return &entries_[static_cast<size_t>(index)];
}

void AddinRegistry::setFolder(std::string folder) {
  folder_ = std::move(folder);
  if (installed == this) globalSettings().addInsFolder = folder_;
}

namespace {

bool sameEntry(const AddinEntry& a, const AddinEntry& b) {
  return a.flags == b.flags && a.objectType == b.objectType && a.menuText == b.menuText &&
         a.procName == b.procName && a.programPath == b.programPath && a.docFile == b.docFile &&
         a.description == b.description;
}

}  // namespace

void AddinRegistry::load() {
  entries_.clear();
  read_.clear();
  const std::optional<std::string> text = platform::readWholeFile(iniPath_);
  if (!text) return;
  ProgRegText read = parseProgRegText(*text);
  if (read.folder) setFolder(*read.folder);
  entries_ = std::move(read.entries);
  read_ = entries_;
}

bool AddinRegistry::save() {
  platform::ExclusiveFileLock lock;
  bool written = lock.acquire(std::filesystem::path(platform::utf8OfProgramText(iniPath_) + ".lock"));
  if (written) {
    const std::optional<std::string> text = platform::readWholeFile(iniPath_);
    std::vector<AddinEntry> merged = platform::mergedWithOthersChanges(
        read_, entries_, text ? parseProgRegText(*text).entries : std::vector<AddinEntry>{}, sameEntry);
    // Programs run from the add-ins menus are named here: the file is the
    // user's alone, as the settings file is.
    written = platform::replaceFileWithBytes(iniPath_, formatProgRegText(folder_, merged),
                                             platform::ReplacementAccess::keepTargetElseOwnerOnly);
    if (written) {
      entries_ = std::move(merged);
      read_ = entries_;
    }
  }
  if (written) return true;
  // The file is there or its folder is: the write failed, for the reason
  // the system gives (a full disk among them), as every writer names it.
  const int error = errno;
  threadErrorSetWithTexts(errorcode::kWritingFile, vstring(), fileWithSystemReason(iniPath_, error));
  showThreadError();
  return false;
}

bool AddinRegistry::addEntry(AddinEntry entry) {
  for (AddinEntry& existing : entries_) {
    if (existing.objectType != entry.objectType || existing.programPath != entry.programPath) continue;
    const std::string question = "An Add-in " + inQuotesDoublingQuotes(entry.programPath) + " with type=" +
                                 addinTypeLabel(entry.objectType) + " already exists.\n\nReplace?";
    if (!ui::askYesNo(question)) return false;
    existing = std::move(entry);
    return true;
  }
  if (!validateProcName(entry)) return false;
  entries_.push_back(std::move(entry));
  return true;
}

void AddinRegistry::removeEntry(int32_t index) {
  if (index >= 0 && index < entryCount()) entries_.erase(entries_.begin() + index);
}

void AddinRegistry::swapEntries(int32_t a, int32_t b) {
  if (a < 0 || b < 0 || a >= entryCount() || b >= entryCount()) return;
  std::swap(entries_[static_cast<size_t>(a)], entries_[static_cast<size_t>(b)]);
}

bool AddinRegistry::validateProcName(AddinEntry& entry) {
  entry.procName = asciiUpperCopy(entry.procName);
  const std::string& name = entry.procName;
  if (name.empty()) return true;
  const auto legal = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$'; };
  if (std::isalpha(static_cast<unsigned char>(name.front())) == 0 || !std::all_of(name.begin(), name.end(), legal)) {
    (void)ui::messageBox("MSG_EXCLAMATION", name + " is an illegal proc name.");
    return false;
  }
  if (entry.objectType == 0 && commandWordIndex(name) >= 0) {
    (void)ui::messageBox("MSG_EXCLAMATION",
                         name + " is an Tamrix command name and should not be used as a global add-in proc name.");
    return false;
  }
  return true;
}

std::string AddinRegistry::makeAddinRelative(std::string_view path) const {
  if (!folder_.empty() && path.size() > folder_.size() && path.starts_with(folder_) &&
      (path[folder_.size()] == '/' || path[folder_.size()] == '\\'))
    return std::string(path.substr(folder_.size() + 1));
  return std::string(path);
}

std::string AddinRegistry::fullAddinPath(std::string_view name, std::string_view extension) const {
  if (name.empty()) return {};
  vstring text;
  text.assignView(name);
  vstring directory;
  directory.assignView(folder_);
  std::string path(resolveFilePath(text, directory).view());
  if (!extension.empty() && !hasExtension(path)) path += extension;
  return path;
}

void AddinRegistry::registerFromCommand(std::string_view programText, const std::vector<std::string>& options) {
  const std::string program = fullAddinPath(unquoted(trimmedSpace(programText)), ".prg");
  if (program.empty() || !platform::isFile(platform::utf8OfProgramText(program))) {
    vstring name;
    name.assignView(program);
    threadErrorSetWithTexts(errorcode::kPathNotFound, vstring(), name);
    return;
  }
  AddinEntry entry;
  entry.programPath = makeAddinRelative(program);
  const std::string base = programBaseName(program);
  entry.menuText = defaultMenuText(base);
  entry.procName = defaultProcName(base);
  std::string typeName = "ALL";
  bool inMenu = false;
  bool asCommand = false;
  bool prompt = false;
  for (int32_t i = 0; i < kOptionsExamined && i < static_cast<int32_t>(options.size()); ++i) {
    const std::string& option = options[static_cast<size_t>(i)];
    const size_t equals = option.find('=');
    if (equals == std::string::npos) {
      if (asciiUpperCopy(trimmedSpace(option)) == "PROMPT") prompt = true;
      continue;
    }
    const std::string key = asciiUpperCopy(trimmedSpace(option.substr(0, equals)));
    const std::string value = unquoted(trimmedSpace(option.substr(equals + 1)));
    if (key == "MENU") {
      inMenu = true;
      entry.menuText = value;
    } else if (key == "PROC") {
      asCommand = true;
      std::string name;
      for (char c : value) {
        if (c != ' ') name.push_back(c);
      }
      entry.procName = asciiUpperCopy(name);
    } else if (key == "TYPE") {
      typeName = asciiUpperCopy(value);
    } else if (key == "HELP" || key == "DOCS") {
      entry.docFile = fullAddinPath(value, "");
    } else if (key == "LABEL" || key == "DESCRIPTION" || key == "DESC") {
      entry.description = value;
    }
  }
  const std::optional<int32_t> type = addinTypeOfName(typeName);
  if (!type) {
    vstring subject;
    subject.assignView(typeName);
    threadErrorSetWithTexts(errorcode::kInvalidObjectType, subject, vstring());
    return;
  }
  entry.objectType = *type;
  entry.flags = static_cast<uint8_t>((inMenu ? kAddinMenuEntry : 0) | (asCommand ? kAddinCommand : 0));
  bool showDialog = prompt;
  while (true) {
    if (showDialog && !editAddinEntry(entry)) return;
    if (addEntry(entry)) {
      (void)save();
      return;
    }
    showDialog = true;
  }
}

AddinRegistry* installedAddinRegistry() { return installed; }

void installAddinRegistry(AddinRegistry* registry) {
  installed = registry;
  (void)installProgRegistry(registry);
  globalSettings().addInsFolder = registry != nullptr ? registry->folder() : std::string();
}

// The helpers.

bool folderExists(std::string_view path) {
  if (path.empty()) return false;
  struct stat st{};
  if (::stat(platform::utf8OfProgramText(path).c_str(), &st) != 0) return false;
  return !S_ISREG(st.st_mode);
}

const std::vector<int32_t>& addinTypeList() {
  static const std::vector<int32_t> types = {0,  3,  17, 4,  38, 14, 36, 8,  12, 35, 44,
                                             15, 45, 18, 13, 11, 2,  9,  5,  6,  16, 10};
  return types;
}

std::optional<int32_t> addinTypeOfName(std::string_view upperName) {
  if (upperName == "ALL" || upperName == "GLOBAL") return 0;
  const auto named = [&](int32_t code) {
    return !upperName.empty() &&
           (typecode::typeNameOf(code, false) == upperName || typecode::typeNameOf(code, true) == upperName);
  };
  // The add-in types first: a name two codes share ("STRING", "GROUP",
  // "GRAPH") is the code its objects report.
  std::optional<int32_t> found;
  for (int32_t code : addinTypeList()) {
    if (code != 0 && named(code)) {
      found = code;
      break;
    }
  }
  for (int32_t code = 1; !found && code <= typecode::kWorkfile; ++code) {
    if (named(code)) found = code;
  }
  if (!found) return std::nullopt;
  if (*found == typecode::kLink) return typecode::kSeries;
  if (*found == typecode::kGraphVariant) return typecode::kGraph;
  if (*found >= typecode::kSymmetricMatrix && *found <= typecode::kCoefficientVector) return typecode::kMatrixFamily;
  return found;
}

std::string addinTypeLabel(int32_t type) {
  if (type == 0) return "global";
  return std::string(typecode::typeNameOf(type, true));
}

std::string addinTypeListLabel(int32_t type) {
  if (type == 0) return "Global Command";
  if (type == typecode::kAlpha) return "Series Alpha Proc";
  if (type == typecode::kLink) return "Series Link Proc";
  std::string name = asciiLowerCopy(typecode::typeNameOf(type, false));
  if (!name.empty()) name[0] = textchars::asciiUpper(name[0]);
  return name + " Proc";
}

std::string defaultProcName(std::string_view baseName) {
  std::string name;
  for (char c : baseName) {
    if (c != ' ' && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) name.push_back(c);
  }
  if (name.size() > 8) name.resize(8);
  return asciiUpperCopy(name);
}

std::string defaultMenuText(std::string_view baseName) {
  std::string text = asciiLowerCopy(baseName);
  if (!text.empty()) text[0] = textchars::asciiUpper(text[0]);
  return text;
}

std::string menuTextWithoutMnemonics(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0U;
    if (text[i] == '&' && next >= static_cast<unsigned char>('!')) continue;
    out.push_back(text[i]);
  }
  if (out.size() > 255) out.resize(255);
  return out;
}

bool editAddinEntry(AddinEntry& entry) {
  using namespace addindialog;
  ui::DialogRequest request;
  request.templateName = kEntryTemplate;
  request.values = addinEntryValues(entry);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (answer.button != ui::kAnswerOk) return false;
  const ui::DialogValues& v = answer.values;
  AddinRegistry* registry = installedAddinRegistry();
  const std::string program = unquoted(v.text(kProgramFile));
  entry.programPath = registry != nullptr ? registry->makeAddinRelative(program) : program;
  entry.docFile = v.text(kDocFile);
  entry.menuText = v.text(kMenuText);
  entry.procName = asciiUpperCopy(v.text(kProcName));
  entry.description = v.text(kDescription);
  entry.flags = static_cast<uint8_t>((v.number(kMenuCheck) != 0 ? kAddinMenuEntry : 0) |
                                     (v.number(kAssignCheck) != 0 ? kAddinCommand : 0));
  const std::vector<int32_t>& types = addinTypeList();
  const int32_t row = v.number(kTypeList);
  entry.objectType = row >= 0 && row < static_cast<int32_t>(types.size()) ? types[static_cast<size_t>(row)] : 0;
  return true;
}

}  // namespace tamrix
