// The spool's commands (spool.word(options) arguments) and @-members.

#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "objects/keywords/spool_command_codes.h"
#include "objects/label_record.h"
#include "objects/object_names.h"
#include "objects/object_view_services.h"
#include "objects/page.h"
#include "output/spool/spool_dialogs.h"
#include "output/spool/spool_object.h"
#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"
#include "runtime/member_value.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

namespace word = spoolcommand;

// Null until a source is installed; appendByName then reports an internal error instead of calling
// it.
SpoolMemberSource& memberSource() {
  static SpoolMemberSource source = nullptr;
  return source;
}

// Blank-separated tokens; a double-quoted token is one, its quotes removed.
std::vector<std::string> tokens(const std::string& text) {
  // Quotes may open or close inside a token: a "b c" d"e f" gives a, b c and de f. A pair of
  // quotes with nothing between them gives an empty token, and a quote left open runs to the end
  // of the text.
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    if (i >= text.size()) break;
    std::string t;
    bool quoted = false;
    while (i < text.size() && (quoted || static_cast<unsigned char>(text[i]) > ' ')) {
      if (text[i] == '"') {
        quoted = !quoted;
      } else {
        t += text[i];
      }
      ++i;
    }
    out.push_back(t);
  }
  return out;
}

std::string option(const char* name, std::span<const vstring> options) {
  return std::string(optionValue(name, options.data(), static_cast<int32_t>(options.size())).view());
}

// A value in inches as whole tenths, cut toward zero; false when the text
// is no number.
bool tenthsOf(const std::string& text, int32_t& tenths) {
  const vstring v(text.c_str());
  if (text.empty() || !v.isNumericText()) return false;
  const double x = v.toDouble();
  if (!std::isfinite(x)) return false;
  // The tiny nudge keeps a product that falls just under a whole tenth from losing that tenth.
  // 1.25 inches is 12.5 and gives 12; -1.25 gives -12.
  tenths = static_cast<int32_t>(std::trunc(x * 10.0 + (x >= 0 ? 1e-9 : -1e-9)));
  return true;
}

bool programRunning() { return commandProcessorState().programRunning; }

}  // namespace

SpoolMemberSource currentSpoolMemberSource() { return memberSource(); }

// Returns the source that was installed before, so a caller can put it back afterwards.
SpoolMemberSource installSpoolMemberSource(SpoolMemberSource source) {
  const SpoolMemberSource previous = memberSource();
  memberSource() = source;
  return previous;
}

viewObject* SpoolViewObject::runView(int32_t code, int32_t /*flags*/) {
  if (threadErrorPending()) return nullptr;
  return code <= 0 ? this : nullptr;
}

// Returns the view to show, which is the spool itself for the display command. The commands
// handled here return null whether they succeeded or not, so a failure shows only as a pending
// error.
viewObject* SpoolViewObject::runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  // A negative code stands for the last view used and has to be replaced before the comparisons
  // below.
  if (code < 0) code = lastViewCode();
  if (code == word::kDisplay) return this;
  if (code == word::kSave) {
    // The file's name as typed: its case is kept.
    vstring name(typedFormOfArguments(arguments));
    name.stripQuotes();
    (void)saveToDisk(false, options, std::string(name.view()));
    return nullptr;
  }
  if (code == word::kPrint) {
    printMembers(tokens(std::string(arguments.view())));
    return nullptr;
  }
  if (code == word::kWidth || code == word::kTableMode || code == word::kGraphMode) {
    runWidthCommand(code, options, std::string(arguments.view()));
    return nullptr;
  }
  // This range test relies on the codes from kInsert to kFlatten being consecutive. A code in the
  // range without a case in runMemberCommand does nothing.
  if (code >= word::kInsert && code <= word::kFlatten) {
    runMemberCommand(code, options, std::string(arguments.view()));
    return nullptr;
  }
  return runDefaultProc(code, options, arguments);
}

// Appends the objects one after the other, so when one fails those before it stay in the spool.
// Names from the NAME option are handed out in order: with three objects and two names, the third
// is treated as unnamed.
void SpoolViewObject::appendByName(const std::string& arguments, std::span<const vstring> options,
                                   bool withPosition) {
  const std::vector<std::string> refs = tokens(arguments);
  if (refs.empty()) {
    threadErrorSet(spoolerror::kNoAppendObject);
    return;
  }
  SpoolViewObject* target = this;
  int32_t at = -1;
  // The position may lie in a nested spool, in which case target changes and the name checks below
  // run against that spool. Without a position, at stays -1.
  if (withPosition && !resolvePosition(option("LOC", options), option("OFFSET", options), at, target)) return;
  std::vector<std::string> names = tokens(option("NAME", options));
  size_t nextName = 0;
  for (const std::string& ref : refs) {
    const SpoolMemberSource source = memberSource();
    if (source == nullptr) {
      threadErrorSet(errorcode::kInternal);
      return;
    }
    // The object is held here until it is appended, so the early returns below delete it.
    std::unique_ptr<nobject> made(source(vstring(ref.c_str())));
    if (made == nullptr) {
      if (!threadErrorPending()) setSpoolMemberNotFound(ref);
      return;
    }
    if (nextName < names.size()) {
      std::string name = names[nextName++];
      for (char& c : name) c = textchars::asciiUpper(c);
      const vstring candidate(name.c_str());
      // A name typed by the user can be corrected in the dialog, and giving up there ends the
      // command. In a running program nobody can answer, so a bad or duplicate name becomes an
      // error.
      if (!programRunning()) {
        // Typed by the user: the name dialog asks until the name passes.
        const std::string problem = spoolNameProblem(*target, name, -1);
        std::string display;
        if (!problem.empty() && !askSpoolMemberName(*target, -1, name, display, problem, nullptr)) return;
      } else if (isValidObjectName(candidate, false) != 0) {
        // The name check may have left an error of its own; it is cleared so that the spool's
        // message, with the name in it, is the one reported.
        threadErrorClear();
        threadErrorSetWithTexts(spoolerror::kIllegalAppendName, vstring(("\"" + name + "\"").c_str()), vstring());
        return;
      } else if (!target->isMemberNameFree(name, -1)) {
        threadErrorSetWithTexts(spoolerror::kDuplicateAppendName, candidate, vstring());
        return;
      }
      // Takes name and not candidate, because the dialog may have changed it since candidate was
      // made.
      made->copyNameIntoHeader(name.c_str());
    } else if (!made->hasName() && ref.find_first_of(".(") == std::string::npos) {
      // An object appended by its name (an equation's output, a series'
      // sheet) keeps that name; only a view's output is untitled.
      made->copyNameIntoHeader(asciiUpperCopy(ref).c_str());
    }
    if (!target->appendObject(made.release(), at, -1, true, true, nullptr)) return;
    // Moves on so that the objects keep their order: inserting a and b at 2 puts a at 2 and b at
    // 3.
    if (at != -1) ++at;
  }
  touch();
}

// Most cases first turn the member's path into an owner and an index. The owner may be a nested
// spool, so the work is done on owner and not on this object.
void SpoolViewObject::runMemberCommand(int32_t code, std::span<const vstring> options, const std::string& arguments) {
  const std::vector<std::string> args = tokens(arguments);
  const std::string first = args.empty() ? std::string() : args[0];
  const std::string second = args.size() > 1 ? args[1] : std::string();
  int32_t index = -1;
  SpoolViewObject* owner = nullptr;
  // Sets index and owner together and reports an unknown member itself, so the callers just return
  // on false.
  auto resolve = [&](const std::string& ref) {
    if (!findMemberPath(ref, index, owner)) {
      setSpoolMemberNotFound(ref);
      return false;
    }
    return true;
  };
  // MOVE and EXTRACT take one member: what they do with it goes in their
  // options, and a word after the member would otherwise be passed over.
  auto onlyOneMember = [&](const char* howToWrite) {
    if (args.size() <= 1) return true;
    threadErrorSetWithTexts(errorcode::kTooManyArguments, vstring(("\"" + second + "\"").c_str()),
                            vstring(howToWrite));
    return false;
  };
  switch (code) {
    case word::kInsert: appendByName(arguments, options, true); return;
    case word::kAppend: appendByName(arguments, options, false); return;
    case word::kRemove:
      if (args.empty()) {
        threadErrorSet(spoolerror::kNoRemoveObject);
        return;
      }
      // Each path is looked up after the earlier removals, since those shift the indexes. A
      // removal the user declines is passed over and the next one is tried.
      for (const std::string& ref : args) {
        if (!resolve(ref)) return;
        if (owner->confirmRemove(index)) (void)owner->removeMember(index, true);
      }
      return;
    case word::kExtract: {
      if (first.empty()) {
        threadErrorSet(spoolerror::kNoCopyObject);
        return;
      }
      if (!onlyOneMember("- the new name is the option: spool.extract(newname) member")) return;
      std::vector<std::string> newName = tokens(options.empty() ? std::string() : std::string(options[0].view()));
      if (!newName.empty()) {
        Page* page = currentPage();
        const vstring wanted(newName[0].c_str());
        // Checked before anything is copied, so a name already in use costs nothing. The lookup
        // may leave an error when it finds no object, which here is the good outcome, hence the
        // clear that follows.
        const bool taken = page != nullptr && page->findObjectOfType(wanted, 0, false) != nullptr;
        threadErrorClear();
        if (taken) {
          threadErrorSetWithTexts(errorcode::kAlreadyExists, wanted,
                                  vstring("in the workfile. Please choose a different name."));
          return;
        }
      }
      if (!resolve(first)) return;
      std::unique_ptr<nobject> copy(owner->extractMember(index));
      if (copy == nullptr) return;
      // Without a new name the copy takes the member's own. If the rename fails, the copy is still
      // held by the unique_ptr and is deleted on return.
      const vstring name(newName.empty() ? owner->member(index)->name() : newName[0].c_str());
      copy->clearName();
      if (!copy->rename(name, true, true) || threadErrorPending()) return;
      // The page owns the copy now; its window shows it.
      (void)objectViewServices().showInNewWindow(*copy.release());
      return;
    }
    case word::kName: {
      if (args.empty()) {
        threadErrorSet(spoolerror::kNoNewName);
        return;
      }
      if (!resolve(first)) return;
      // Object names are kept in upper case. Display names and comments, below, are passed on as
      // given, and since they are a single token, one of several words needs quotes.
      std::string name = second;
      for (char& c : name) c = textchars::asciiUpper(c);
      owner->renameMember(index, name);
      return;
    }
    case word::kDisplayName:
      if (!resolve(first)) return;
      owner->setMemberDisplayName(index, second);
      return;
    case word::kComment:
      if (!resolve(first)) return;
      owner->setMemberComment(index, second);
      return;
    case word::kVertIndent:
    case word::kHorizIndent: {
      if (!resolve(first)) return;
      int32_t tenths = 0;
      // Allows 0 to 5 inches. The value is cut to tenths first, so 5.05 becomes 50 and passes,
      // while 5.1 becomes 51 and is refused.
      if (!tenthsOf(second, tenths) || tenths < 0 || tenths > 50) {
        threadErrorSet(spoolerror::kBadIndent);
        return;
      }
      if (code == word::kVertIndent) {
        owner->setMemberVerticalIndent(index, tenths);
      } else {
        owner->setMemberHorizontalIndent(index, tenths);
      }
      return;
    }
    case word::kVertSpacing:
    case word::kTopMargin:
    case word::kLeftMargin: {
      // Works on this spool unless OBJ names a member, which must then be a spool itself; the cast
      // gives null for any other object.
      SpoolViewObject* target = this;
      const std::string obj = option("OBJ", options);
      if (!obj.empty()) {
        if (!resolve(obj)) return;
        target = dynamic_cast<SpoolViewObject*>(owner->member(index));
        if (target == nullptr) {
          threadErrorSet(spoolerror::kMarginsOnNonSpool);
          return;
        }
      }
      const int32_t error = code == word::kVertSpacing ? spoolerror::kBadSpacing : spoolerror::kBadMargin;
      int32_t tenths = 0;
      if (!tenthsOf(first, tenths) || tenths < 0 || tenths > 50) {
        threadErrorSet(error);
        return;
      }
      if (code == word::kVertSpacing) {
        target->setVerticalSpacing(tenths);
      } else if (code == word::kTopMargin) {
        // The left margin is the first argument and the top margin the second.
        target->setMargins(-99, tenths);
      } else {
        target->setMargins(tenths, -99);
      }
      return;
    }
    case word::kOptions: {
      // Starts from the present options, so those not mentioned keep their state. Words apply from
      // left to right and a word without a sign switches on: with "TREE -BORDERS" the tree goes on
      // and the borders off. An unknown word has bit 0 and changes nothing.
      int32_t bits = options_;
      for (std::string w : args) {
        bool on = true;
        if (!w.empty() && (w[0] == '+' || w[0] == '-')) {
          on = w[0] == '+';
          w.erase(0, 1);
        }
        int32_t bit = 0;
        if (w == "TREE") bit = spooloption::kTree;
        if (w == "BORDERS") bit = spooloption::kBorders;
        if (w == "TITLES") bit = spooloption::kTitles;
        if (w == "COMMENTS") bit = spooloption::kComments;
        if (w == "DISPLAYNAMES") bit = spooloption::kDisplayNames;
        if (w == "MARGINS") bit = spooloption::kMargins;
        bits = on ? bits | bit : bits & ~bit;
      }
      // The spool is touched only on a real change, so repeating a setting does not mark it.
      if (bits != options_) {
        options_ = bits;
        touch();
      }
      return;
    }
    case word::kMove: {
      if (first.empty()) {
        threadErrorSet(spoolerror::kNoMoveObject);
        return;
      }
      if (!onlyOneMember("- the place is given by the options: spool.move(loc=position, offset=after) member"))
        return;
      if (!resolve(first)) return;
      SpoolViewObject* destination = this;
      int32_t to = -1;
      const std::string location = option("LOC", options);
      if (!resolvePosition(location, option("OFFSET", options), to, destination)) return;
      // A member number is the place the member takes (LOC=3 makes it the
      // third); a member named is the one it lands before (or after), as an
      // inserted one would: within one spool a place after the member itself
      // is one less once the member has left it.
      const std::string last = location.substr(location.find_last_of('/') + 1);
      const bool numbered = !last.empty() && vstring(last.c_str()).isDigitString();
      // With members a, b, c, d, moving a before c resolves to place 2. Once a is gone c stands at
      // 1, so 2 is lowered to 1 and the result is b, a, c, d.
      if (!numbered && destination == owner && to >= 0 && index < to) --to;
      (void)moveMember(index, owner, to, destination);
      return;
    }
    case word::kFlatten:
      if (args.empty()) {
        flatten(-1);
        return;
      }
      for (const std::string& ref : args) {
        if (!resolve(ref)) return;
        // Checked member by member, so the spools named before a wrong one have already been
        // flattened.
        if (dynamic_cast<SpoolViewObject*>(owner->member(index)) == nullptr) {
          threadErrorSetWithTexts(spoolerror::kNotFlattenable, vstring(("\"" + ref + "\"").c_str()), vstring());
          return;
        }
        owner->flatten(index);
      }
      return;
    default: return;
  }
}

// Serves three commands that share the reading of TYPE and of a size in inches. The kinds 4, 5 and
// 6 are the type codes of graphs, tables and texts; 0 means that no type was named.
void SpoolViewObject::runWidthCommand(int32_t code, std::span<const vstring> options, const std::string& arguments) {
  const std::vector<std::string> args = tokens(arguments);
  const std::string type = asciiUpperCopy(option("TYPE", options));
  double inches = -1;
  const bool given = !args.empty();
  if (given) {
    const vstring v(args[0].c_str());
    // Text that is not a number becomes NaN. The range checks below are written as the negation of
    // "inside the range", so NaN fails them too; turned around into "too small or too large" they
    // would let it through.
    inches = v.isNumericText() ? v.toDouble() : std::nan("");
  }
  if (code == word::kWidth) {
    int32_t kind = 0;
    if (type == "TABLE") {
      kind = 5;
    } else if (type == "GRAPH") {
      kind = 4;
    } else if (type == "TEXT") {
      kind = 6;
    } else if (!type.empty()) {
      threadErrorSetWithTexts(errorcode::kInvalidObjectTypeSpecified, vstring(("\"" + type + "\"").c_str()),
                              vstring());
      return;
    }
    const std::string obj = option("OBJ", options);
    int32_t index = -1;
    SpoolViewObject* owner = nullptr;
    if (!obj.empty() && !findMemberPath(obj, index, owner)) {
      setSpoolMemberNotFound(obj);
      return;
    }
    // Both ends are allowed here, so 1 and 30 inches pass. The limit for the display modes further
    // down excludes its ends: exactly 0.5 or 20 is refused.
    if (given && !(inches >= 1 && inches <= 30)) {
      threadErrorSet(spoolerror::kBadWidth);
      return;
    }
    if (obj.empty()) {
      setTypeWidth(kind, inches, true);
    } else {
      owner->setMemberWidth(index, kind, inches, true);
    }
    return;
  }
  // The width limit or fixed width in tenths, used as given (not rounded).
  if (given && !(inches > 0.5 && inches < 20)) {
    threadErrorSet(spoolerror::kBadWidthLimit);
    return;
  }
  // Has meaning only when a size was given, so the uses below test for that first. The default
  // limit of 80 tenths is 8 inches.
  const double tenths = inches * 10.0;
  if (code == word::kTableMode) {
    if (type == "VARIABLELIMIT") {
      setWidthLimit(5, given ? tenths : 80.0, true);
      setDisplayMode(5, 1);
    } else if (type == "VARIABLE") {
      setDisplayMode(5, 2);
    } else {
      // Tables have no fixed mode, so FIXED ends here as well as a missing type.
      threadErrorSetWithTexts(spoolerror::kBadTableMode, vstring(("\"" + type + "\"").c_str()), vstring());
    }
    return;
  }
  // Display modes are numbered 1 for a limited width, 2 for a variable one and 3 for a fixed one.
  // A size given with VARIABLE is checked above but not used.
  if (type == "FIXED") {
    setFixedWidth(4, given ? tenths : defaultFixedWidth());
    setDisplayMode(4, 3);
  } else if (type == "VARIABLELIMIT") {
    setWidthLimit(4, given ? tenths : 80.0, true);
    setDisplayMode(4, 1);
  } else if (type == "VARIABLE") {
    setDisplayMode(4, 2);
  } else {
    threadErrorSetWithTexts(spoolerror::kBadGraphMode, vstring(("\"" + type + "\"").c_str()), vstring());
  }
}

// The result is emptied first, so after an error the caller finds no value left over from an
// earlier call. Codes not handled here go to the base class.
void SpoolViewObject::evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                                         int32_t code) {
  result.reset();
  if (threadErrorPending()) return;
  switch (code) {
    case spoolmember::kCount: result.setNumber(memberCount()); return;
    case spoolmember::kTotalCount: result.setNumber(totalCount()); return;
    case spoolmember::kObjectName:
    case spoolmember::kObjectType: {
      std::vector<std::string> args = tokens(std::string(arguments.view()));
      const std::string ref = args.empty() ? std::string() : args[0];
      int32_t index = -1;
      SpoolViewObject* owner = nullptr;
      // Only the first word of the argument is used. An empty argument gives the same error as an
      // unknown member.
      if (ref.empty() || !findMemberPath(ref, index, owner)) {
        setSpoolMemberNotFound(ref);
        return;
      }
      const nobject* m = owner->member(index);
      if (code == spoolmember::kObjectName) {
        result.setText(vstring(m->name()));
        return;
      }
      const char* type = nullptr;
      switch (m->typeCode()) {
        case 4: type = "GRAPH"; break;
        case 5: type = "TABLE"; break;
        case 6: type = "TEXT"; break;
        case 18: type = "SPOOL"; break;
        // A member of another type is reported as not found, although the path did lead to it.
        default: setSpoolMemberNotFound(ref); return;
      }
      result.setText(vstring(type));
      return;
    }
    default: nobject::evaluateDataMember(result, word, arguments, code);
  }
}

}  // namespace tamrix
