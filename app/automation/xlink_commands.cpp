/*
 * Runs the commands that open, use and close one external link, which is shared through
 * activeExternalLink. The dispatcher at the end picks a handler by command word; each handler but
 * XOPEN's first makes sure that a link is open. The handlers wrap the command's options and
 * arguments in an XOptionParser and pass that to the link or read it themselves. Failures are
 * reported through the thread error or the link's failWith, not by return values. XOPEN makes the
 * link and destroyLink deletes it, so no pointer to it may be kept past a close.
 */
#include "app/automation/xlink_commands.h"

#include <exception>
#include <memory>
#include <string>

#include "app/automation/application.h"
#include "app/automation/x_automation.h"
#include "app/automation/x_option_parser.h"
#include "lang/command/command_chains.h"
#include "lang/command/command_processor.h"
#include "output/text/text_object.h"
#include "platform/ui/ui_port.h"
#include <stdexcept>
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// The parser gets no keyword words, so the argument text stays as typed. With empty option words
// it accepts each option, and its unrecognized list stays empty.
std::unique_ptr<XOptionParser> makeParser(const CommandProcessor& p, std::string_view argumentText,
                                          std::string_view optionWords) {
  XOptionParser::OptionTexts options;
  for (size_t i = 0; i < options.size(); ++i) options[i] = std::string(p.rawOptions[i].view());
  return std::make_unique<XOptionParser>(p.line.view(), argumentText, options, optionWords, "");
}

// XOPEN and XCLOSE pass over the options they do not read; each is named,
// as it was written, in a warning. `alsoRead` is an option the command reads
// beside its parser's words (XOPEN's KEEPLOG, for the link it closes).
void nameIgnoredOptions(const CommandProcessor& p, const XOptionParser& parser, std::string_view word,
                        std::string_view alsoRead = {}) {
  // The parser holds lower-cased names only, so the written form is looked up in the command's
  // options. A name given twice is one entry here and gives one warning, with the first text that
  // matches.
  for (const auto& [name, value] : parser.unrecognizedOptions()) {
    if (name == alsoRead) continue;
    for (const vstring& option : p.options) {
      if (option.isEmpty()) break;
      const std::string_view text = option.view();
      // Without an equals sign find gives npos, and substr then takes the whole text as the name.
      const std::string_view head = text.substr(0, text.find('='));
      if (asciiLowerCopy(unquotedOptionText(head)) == name) {
        noteIgnoredOption(text, word);
        break;
      }
    }
  }
}

void destroyLink() {
  IXAutomation* link = activeExternalLink();
  if (link == nullptr) return;
  // The link leaves the shared slot before it is deleted, so activeExternalLink cannot hand out a
  // dead pointer. Its log is detached while the link still exists, and only if it belongs to this
  // link.
  setActiveExternalLink(nullptr);
  if (XMessageLog* log = activeLinkLog(); log != nullptr && log->link() == link) log->detachLink();
  link->clearNames();
  delete link;
}

// XCLOSE's steps after the check for a link.
void closeLink(XOptionParser& parser, bool keepLog) {
  // Callers must have checked that a link is open; it is used without a null test. The log is kept
  // before close and destroyLink run, and keepLog decides only whether its window is hidden.
  IXAutomation* link = activeExternalLink();
  if (!keepLog && link->hasLog()) link->showLog(false);
  keepActiveLinkLog();
  link->close(parser);
  destroyLink();
}

// Sets the error itself, so a handler just returns on false.
bool requireLink() {
  if (activeExternalLink() != nullptr) return true;
  threadErrorSet(errorcode::kNoExternalConnection);
  return false;
}

void xopen(CommandProcessor& p) {
  auto parser = makeParser(p, "", "type nolog m r case progid");
  nameIgnoredOptions(p, *parser, "XOPEN", "keeplog");
  std::string type;
  // An explicit type wins over the short forms, and r over m: XOPEN(type=m, r) opens type m. An
  // empty "type=" does not count and falls through to them.
  if (parser->hasOption("type", false)) {
    type = parser->optionValue("type");
  } else if (parser->hasOption("r", false)) {
    type = "r";
  } else if (parser->hasOption("m", false)) {
    type = "m";
  }
  if (type.empty()) {
    threadErrorSetWithTexts(errorcode::kMustBeSpecified, vstring("Type"), vstring(" (e.g. XOPEN(type=r))"));
    return;
  }
  int32_t upper = globalSettings().externalInterfaceCase != 0 ? 1 : 0;
  const bool caseGiven = parser->hasOption("case", false);
  if (caseGiven) {
    // The case value is checked before any open link is closed, so a bad value leaves that link as
    // it was.
    const std::string value = asciiLowerCopy(trimmedText(parser->optionValue("case"), BlankSet::kTextBlank));
    if (value == "lower" || value == "lowercase" || value == "l") {
      upper = 0;
    } else if (value == "upper" || value == "uppercase" || value == "u") {
      upper = 1;
    } else {
      threadErrorSetWithTexts(2227, vstring(), vstringOf(value));
      return;
    }
  }
  if (activeExternalLink() != nullptr) closeLink(*parser, parser->hasOption("keeplog", true));
  const ExternalLinkMaker maker = (type == "r" || type == "m") ? externalLinkMaker(type) : nullptr;
  if (maker == nullptr) {
    threadErrorSetWithTexts(2222, vstring(), vstringOf(type));
    return;
  }
  IXAutomation* link = maker();
  // The link is made active before open runs. Failure shows only as a pending thread error, and
  // destroyLink then both clears the slot and deletes the link.
  setActiveExternalLink(link);
  // Without the case option both fields keep the values the link was made with.
  if (caseGiven) {
    link->caseGiven = 1;
    link->upperCaseNames = upper;
  }
  link->open(*parser);
  if (threadErrorPending()) {
    destroyLink();
    return;
  }
  link->showLog(!parser->hasOption("nolog", false) && link->hasLog());
  raiseVisibleMainFrame();
}

void xclose(CommandProcessor& p) {
  // The link check comes before the parser is built, so without a link no ignored option is named
  // either.
  if (!requireLink()) return;
  auto parser = makeParser(p, "", "keeplog");
  nameIgnoredOptions(p, *parser, "XCLOSE");
  closeLink(*parser, parser->hasOption("keeplog", true));
}

// XRUN, XGET and XPUT: the link's operation, with what it throws turned
// into the link's error.
template <class Operation>
void runGuarded(IXAutomation& link, Operation operation) {
  try {
    operation();
  } catch (const std::runtime_error& e) {
    // The conversion exceptions of the value exchange carry their message.
    link.failWith(errorcode::kOutsideFailure, e.what(), "");
  } catch (...) {
    // Anything not derived from std::runtime_error ends here with a fixed text, std::bad_alloc for
    // one.
    link.failWith(errorcode::kOutsideFailure, "An unexpected exception occurred.", "");
  }
}

void xrun(CommandProcessor& p) {
  if (!requireLink()) return;
  // Works on a copy, so the command's raw arguments stay unchanged.
  vstring text = vstringOf(trimmedText(p.rawArguments.view(), BlankSet::kTextBlank));
  text.unquoteDoubled();
  auto parser = makeParser(p, text.view(), "");
  IXAutomation& link = *activeExternalLink();
  runGuarded(link, [&] { link.runCommand(*parser); });
}

void xget(CommandProcessor& p) {
  if (!requireLink()) return;
  auto parser = makeParser(p, p.rawArguments.view(), "");
  IXAutomation& link = *activeExternalLink();
  // Names left by an earlier transfer are cleared before this one starts; xput does the same, xrun
  // does not.
  link.clearNames();
  runGuarded(link, [&] { link.getObjects(*parser); });
}

void xput(CommandProcessor& p) {
  if (!requireLink()) return;
  auto parser = makeParser(p, p.rawArguments.view(), "");
  IXAutomation& link = *activeExternalLink();
  link.clearNames();
  runGuarded(link, [&] { link.putObjects(*parser); });
}

void xlog(CommandProcessor& p) {
  if (!requireLink()) return;
  // Only the options matter here, so the argument text is left empty.
  auto parser = makeParser(p, "", "");
  activeExternalLink()->setLogVisibility(*parser);
}

// The log's type option: trimmed and lower-cased; empty is error 2218.
bool readLogType(const XOptionParser& parser, const char* option, std::string& type) {
  // An absent option counts as success and leaves type untouched, so the caller's default stands.
  // Empty values are let through to reach the blank check below.
  if (!parser.hasOption(option, true)) return true;
  type = asciiLowerCopy(trimmedText(parser.optionValue(option), BlankSet::kTextBlank));
  if (!type.empty()) return true;
  threadErrorSetWithTexts(errorcode::kCannotBeBlank, vstring("type"), vstring());
  return false;
}

void saveLogToTextObject(XMessageLog& log, const std::string& name) {
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoActiveWorkfile);
    return;
  }
  const vstring upper = vstringOf(asciiUpperCopy(name));
  // An object of any type with this name is replaced, except the series RESID, a series that may
  // not be changed and the coefficient vector C.
  if (nobject* existing = page->findObject(upper, typecode::kAny, false)) {
    const int32_t t = existing->typeCode();
    const bool series = t == typecode::kSeries || t == typecode::kAlpha;
    if ((series && upper.view() == "RESID") || (series && !existing->isChangeable()) ||
        (t == typecode::kCoefficientVector && upper.view() == "C")) {
      threadErrorSetWithTexts(errorcode::kCannotBeOverwritten, upper, vstring());
      return;
    }
    if (!page->deleteObjectByName(upper, typecode::kAny, true)) return;
  }
  // Clears what the lookup and delete may have left, so an error standing afterwards comes from
  // the steps below.
  threadErrorClear();
  auto text = std::make_unique<TextObject>();
  // The log takes over its window's text first; view is read only after that.
  log.syncFromWindow();
  text->appendBuffer(log.view());
  TextObject* made = text.release();
  // After release nothing frees the object on its own: a failed rename must delete it here, and a
  // successful one leaves it alive under its new name.
  if (!made->rename(upper, true, true)) {
    delete made;
    return;
  }
}

void xlogsave(CommandProcessor& p) {
  if (!requireLink()) return;
  XMessageLog* log = activeLinkLog();
  if (log == nullptr) {
    threadErrorSet(2295);
    return;
  }
  auto parser = makeParser(p, p.rawArguments.view(), "type t");
  // Unknown options stop this command, where XOPEN and XCLOSE only warn.
  if (!parser->unrecognizedOptions().empty()) {
    threadErrorSetWithTexts(errorcode::kUnrecognizedOptions, vstring(),
                            vstringOf(parser->unrecognizedOptionsText()));
    return;
  }
  std::string type = "text";
  // The option t is read second and wins: type=rtf with t=text saves plain text.
  if (!readLogType(*parser, "type", type) || !readLogType(*parser, "t", type)) return;
  const std::string name = unquotedOptionText(p.rawArguments.view());
  if (type == "text" || type == "rtf") {
    if (name.empty()) {
      threadErrorSetWithTexts(errorcode::kMustBeSpecified, vstring("Filename"), vstring());
      return;
    }
    std::string path = name;
    const bool rtf = type == "rtf";
    // A dot four characters from the end counts as an extension: run.log stays, while session
    // becomes session.txt or session.rtf. The size test comes first because the unsigned
    // subtraction would wrap on shorter names.
    if (path.size() < 4 || path[path.size() - 4] != '.') path += rtf ? ".rtf" : ".txt";
    (void)log->writeLog(path, rtf);
    return;
  }
  if (type == "textobj" || type == "textobject") {
    if (name.empty()) {
      threadErrorSetWithTexts(errorcode::kMustBeSpecified, vstring("Object name"), vstring());
      return;
    }
    saveLogToTextObject(*log, name);
    return;
  }
  threadErrorSetWithTexts(errorcode::kNotRecognized, vstringOf(type), vstring("type"));
}

void runExternalLinkCommand(CommandProcessor& p) {
  // Words are compared exactly, in upper case; any other word does nothing.
  const std::string_view word = p.word.view();
  if (word == "XOPEN") {
    xopen(p);
  } else if (word == "XCLOSE") {
    xclose(p);
  } else if (word == "XRUN") {
    xrun(p);
  } else if (word == "XGET") {
    xget(p);
  } else if (word == "XPUT") {
    xput(p);
  } else if (word == "XLOG") {
    xlog(p);
  } else if (word == "XLOGSAVE") {
    xlogsave(p);
  }
}

}  // namespace

void installExternalLinkCommands() { (void)installCommandSlot(CommandSlot::kExternalLink, runExternalLinkCommand); }

void closeExternalLinkKeepingLog() {
  if (activeExternalLink() == nullptr) return;
  // No command line exists here, so the parser is built by hand. Its option texts are empty and
  // hold no keeplog; the true passed to closeLink is what keeps the log window from being hidden.
  XOptionParser::OptionTexts none;
  XOptionParser parser("XCLOSE(keeplog)", "", none, "keeplog", "");
  closeLink(parser, true);
}

}  // namespace tamrix
