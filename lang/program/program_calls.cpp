// Subroutine calls: header parameter lists, CALL with its arguments bound by
// reference, one frame per active call, and RETURN/ENDSUB undoing it.

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "data/matrix/vector.h"
#include "data/scalar/scalar.h"
#include "data/string/string_object.h"
#include "lang/keywords/declared_types.h"
#include "lang/keywords/keyword_lookup.h"
#include "lang/keywords/statement_keywords.h"
#include "lang/parser/parse_node.h"
#include "lang/parser/program_symbols.h"
#include "lang/program/brace_replacement.h"
#include "lang/program/program_internal.h"
#include "lang/program/program_run_context.h"
#include "objects/nobject.h"
#include "objects/object_alias.h"
#include "objects/object_list.h"
#include "objects/object_names.h"
#include "platform/sys/stack_room.h"
#include "runtime/error_codes.h"
#include "runtime/fast_paths.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {
constexpr int32_t kBadReturn = 220;
constexpr int32_t kTextBeforeParameters = 228;
constexpr int32_t kNestedTooDeeply = 2299;
constexpr int32_t kMostParameters = 20;
constexpr int32_t kStringVariableType = symbol_kind::kStringVariable;
constexpr int32_t kStringType = declaredtype::kString;
constexpr int32_t kScalarType = declaredtype::kScalar;

// Comma-separated items outside quotes and nested parentheses. An item
// left open at the end (an unclosed quote or parenthesis) is dropped.
std::vector<std::string> splitArguments(std::string_view text) {
  return splitList(text, {.separator = ',', .blanks = BlankSet::kUpToSpace, .dropOpenLastItem = true});
}

// Whether the object's values belong to no page's observations, so that the
// subroutine may use it whichever page it selects.
bool holdsNoPageData(const object& o) {
  if (o.isSeriesLike()) return false;
  switch (o.typeCode()) {
    case typecode::kGroup:
    case typecode::kGroupVariant:
    case typecode::kGroupWithData:
    case typecode::kSample: return false;
    default: return true;
  }
}

// Whether the parameter stands for an object through an alias: any but a
// % parameter and a ! one (which a call binds only to a scalar, in the
// parameter table).
bool namesObject(const RoutineParameter& p) { return !p.name.empty() && p.name[0] != '%' && p.name[0] != '!'; }

// An alias named `name` standing for `target`: the one the routine's last
// call left under that name, made as new again, or a new one.
objectAlias* aliasFor(RoutineEntry& entry, vstring& name, object* target) {
  auto& spare = entry.spareAliases;
  for (auto kept = spare.begin(); kept != spare.end(); ++kept) {
    if (std::string_view((*kept)->name()) != name.view()) continue;
    objectAlias* alias = kept->release();
    spare.erase(kept);
    alias->setTarget(target);
    alias->stampAsNew();
    return alias;
  }
  auto* alias = new objectAlias(target);
  alias->setName(name, false);
  return alias;
}

// Keeps an alias of a returning call, out of every list, for the routine's
// next call: when the call left it as it was made and the routine keeps
// none of its name yet. What knows the alias forgets it, as when it is
// deleted. False when it is not kept.
bool keepAliasForNextCall(RoutineEntry& entry, objectAlias* alias) {
  auto& spare = entry.spareAliases;
  if (!alias->asAllocated() || spare.size() >= entry.parameters.size() + 2) return false;
  const std::string_view name(alias->name());
  for (const auto& kept : spare) {
    if (std::string_view(kept->name()) == name) return false;
  }
  alias->setTarget(nullptr);
  alias->announceGone();
  spare.emplace_back(alias);
  return true;
}

}  // namespace

void UnlistedAliasDelete::operator()(objectAlias* alias) const { nobject::deleteUnlisted(alias); }

CallFrame::CallFrame() = default;
CallFrame::~CallFrame() = default;
CallFrame::CallFrame(CallFrame&&) noexcept = default;
CallFrame& CallFrame::operator=(CallFrame&&) noexcept = default;

bool nestingTooDeep(int32_t depth, std::string_view kind, std::string_view name) {
  // Room for the deepest single command below the nested level, sanitizers'
  // larger frames included.
  constexpr int64_t kStackReserve = int64_t{1} << 20;
  const int32_t limit = std::max(globalSettings().maxCallDepth, 1);
  std::string detail;
  if (depth >= limit) {
    detail = "more than " + std::to_string(limit) + " levels (the Max Call Depth setting)";
  } else if (platform::stackRoomLeft() < kStackReserve) {
    detail = "deeper than the stack holds, at " + std::to_string(depth) + " levels";
  } else {
    return false;
  }
  threadErrorSetWithTexts(kNestedTooDeeply, vstringOf(std::string(kind) + " " + std::string(name)),
                          vstring(detail.c_str()));
  return true;
}

int32_t parameterTypeOfClass(int32_t typeCode) {
  // The codes from the model variable classes on name no object class.
  if (typeCode < 0 || typeCode >= typecode::kModelEndogenous) return 0;
  // The class's declaration word, found by its name among the object-type
  // words, whose records carry the id (a code without such a word gives 0);
  // a group that carries its data is declared as a group. Looked up once
  // for every code: every argument of every call asks.
  static const std::array<int32_t, typecode::kModelEndogenous> kDeclared = [] {
    std::array<int32_t, typecode::kModelEndogenous> declared{};
    for (int32_t code = 0; code < typecode::kModelEndogenous; ++code) {
      const int32_t named = code == typecode::kGroupWithData ? typecode::kGroup : code;
      declared[static_cast<size_t>(code)] =
          lookupKeyword(objectTypeWordTable(), typecode::typeNameOf(named, false), nullptr);
    }
    return declared;
  }();
  return kDeclared[static_cast<size_t>(typeCode)];
}

int32_t parameterTypeOf(const object* o) {
  if (o == nullptr) return 0;
  // An alpha series (a link of texts too) is an ALPHA, a vector that lies in
  // a row a ROWVECTOR: each parameter kind binds arguments of its own kind.
  if (o->isSeriesLike()) return o->valueKind() == typecode::kAlpha ? declaredtype::kAlpha : declaredtype::kSeries;
  if (const auto* v = dynamic_cast<const Vector*>(o); v != nullptr && o->typeCode() == typecode::kVector)
    return v->isColumn() ? declaredtype::kVector : declaredtype::kRowVector;
  return parameterTypeOfClass(o->typeCode());
}

bool ProgramRunContext::parseHeader(int32_t headerIndex, std::vector<RoutineParameter>& parameters) {
  parameters.clear();
  const std::string header = lineText(headerIndex);
  const auto headerLine = [&]() { return asciiUpperCopy(trimmedView(header, BlankSet::kUpToSpace)); };
  std::string_view rest = trimmedView(header, BlankSet::kUpToSpace);
  const auto nextWord = [&rest]() {
    rest = trimmedView(rest, BlankSet::kUpToSpace);
    size_t n = 0;
    while (n < rest.size() && !isBlankIn(rest[n], BlankSet::kSpaceTab) && rest[n] != '(') ++n;
    std::string word = asciiUpperCopy(rest.substr(0, n));
    rest.remove_prefix(n);
    return word;
  };
  nextWord();
  if (nextWord() == "LOCAL") nextWord();
  rest = trimmedView(rest, BlankSet::kUpToSpace);
  if (rest.empty()) return true;
  const size_t open = rest.find('(');
  if (open != 0) {
    threadErrorSetWithTexts(kTextBeforeParameters, vstringOf(rest.substr(0, open)),
                            vstringOf(headerLine() + " called"));
    return false;
  }
  const size_t close = rest.rfind(')');
  const std::string_view inside =
      rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
  const std::vector<std::string> items = splitArguments(inside);
  if (static_cast<int32_t>(items.size()) > kMostParameters) {
    threadErrorSetWithTexts(errorcode::kTooManyArguments, vstring(), vstringOf("in " + std::string(inside)));
    return false;
  }
  for (const std::string& item : items) {
    if (item.empty()) break;
    std::string_view words = item;
    const auto word = [&words]() {
      words = trimmedView(words, BlankSet::kUpToSpace);
      size_t n = 0;
      while (n < words.size() && !isBlankIn(words[n], BlankSet::kSpaceTab)) ++n;
      std::string w = asciiUpperCopy(words.substr(0, n));
      words.remove_prefix(n);
      return w;
    };
    RoutineParameter p;
    p.typeWord = word();
    p.name = word();
    int32_t token = lookupKeyword(objectTypeWordTable(), p.typeWord, nullptr);
    if (token == kStringType && !p.name.empty() && p.name[0] == '%') token = kStringVariableType;
    if (token <= 0) {
      threadErrorSetWithTexts(errorcode::kInvalidTypeToCreate,
                              vstringOf(p.name.empty() ? "Local variable" : p.name),
                              vstringOf(p.typeWord + " defined by " + headerLine()));
      return false;
    }
    if (p.name.empty()) {
      threadErrorSetWithTexts(errorcode::kMissing, vstringOf(p.typeWord),
                              vstringOf("name in " + headerLine() + " called"));
      return false;
    }
    if (token == kStringVariableType && !validateVariableName(p.name, 2, true)) {
      threadErrorSetWithTexts(errorcode::kNotStringOrScalar, vstringOf(p.name), vstring());
      return false;
    }
    p.typeId = token;
    p.aliasName = vstringOf(p.name.substr(0, 24));
    p.aliasNameLegal = isValidObjectName(p.aliasName, false) == 0;
    parameters.push_back(std::move(p));
  }
  return true;
}

bool ProgramRunContext::routineNamesInTables(RoutineEntry& entry) {
  if (entry.namesInTables < 0) {
    entry.namesInTables =
        entry.local || lineText(entry.firstLine - 1).find_first_of("!%") != std::string::npos ? 1 : 0;
  }
  return entry.namesInTables == 1;
}

void ProgramRunContext::forgetCallTrees(RoutineEntry& entry, const CallFrame& frame) {
  // The lines of a call that has tables of its own for its ! and %
  // parameters and a LOCAL subroutine's variables are parsed again for it:
  // their trees name the entries of those tables, which go when it
  // returns. The lines of any other call name nothing of the call's own (its
  // object parameters are found by name at each run; its variables are the
  // entries of the routine's tables, which stay), and their trees serve
  // every call as a loop's serve every pass.
  if (!routineNamesInTables(entry) || frame.routineTables) return;
  for (int32_t i = entry.firstLine - 1; i <= entry.lastLine && i <= lineCount(); ++i) {
    if (i < 1) continue;
    lineRecord(i).tree.reset();
    lineRecord(i).forgetCompiled();
  }
}

void ProgramRunContext::enterCall() {
  const int32_t index = currentLine_;
  if (lineRecord(index).tree == nullptr) parseLine(index, lineText(index));
  if (threadErrorPending()) return;
  const FlowRecord callRecord = *lineRecord(index).flow;
  // The arguments, evaluated in the caller's scope, before the call's frame
  // is on the stack. A program variable passed as it is stays bound to the
  // caller's variable.
  std::vector<NodeValue> arguments = std::move(spareCallLists_.arguments);
  std::vector<ProgramSymbol*> passedVariables = std::move(spareCallLists_.passedVariables);
  ParseNode* tree = lineRecord(index).tree.get();
  for (int32_t i = 0; i < tree->childCount() && !threadErrorPending(); ++i) {
    ParseNode* child = tree->child(i);
    ProgramSymbol* variable = nullptr;
    if (child != nullptr && child->nodeKind == kNameNode && child->symbol != nullptr &&
        (child->symbol->kind == symbol_kind::kStringVariable ||
         child->symbol->kind == symbol_kind::kControlVariable)) {
      variable = child->symbol;
    }
    arguments.push_back(tree->argument(i, true));
    passedVariables.push_back(variable);
  }
  if (threadErrorPending()) return;
  int32_t routine = lineRecord(index).calledRoutine;
  if (routine == 0) {
    // The name: the second word of the line, braces expanded.
    const std::string text = lineText(index);
    std::string_view rest = trimmedView(text, BlankSet::kUpToSpace);
    size_t n = 0;
    while (n < rest.size() && !isBlankIn(rest[n], BlankSet::kSpaceTab)) ++n;
    rest = trimmedView(rest.substr(n), BlankSet::kUpToSpace);
    n = 0;
    while (n < rest.size() && !isBlankIn(rest[n], BlankSet::kSpaceTab) && rest[n] != '(') ++n;
    vstring name = vstringOf(rest.substr(0, n));
    const bool braces = name.view().find('{') != std::string_view::npos;
    if (name.length() > 2 && name.view().front() == '{' && name.view().back() == '}') replaceBraces(name, 0);
    routine = findRoutine(asciiUpperCopy(name.view()), true);
    if (threadErrorPending()) return;
    if (!braces) lineRecord(index).calledRoutine = routine;
  }
  if (nestingTooDeep(callDepth(), "Subroutine", routines_[static_cast<size_t>(routine - 1)].name)) return;
  RoutineEntry& entry = routines_[static_cast<size_t>(routine - 1)];
  // The frame is made in its place on the stack.
  CallFrame& frame = calls_.emplace_back();
  frame.arguments = std::move(arguments);
  frame.passedVariables = std::move(passedVariables);
  frame.aliases = std::move(spareCallLists_.aliases);
  frame.returnLine = callRecord.jumpTarget;
  frame.callerRoutine = currentRoutine_;
  frame.routine = routine;
  frame.local = entry.local;
  if (!entry.tablesLent && routineNamesInTables(entry)) {
    const auto lent = [](std::unique_ptr<SymbolTable>& kept) {
      return kept != nullptr ? std::move(kept) : std::make_unique<SymbolTable>(1);
    };
    frame.parameterTable = lent(entry.parameterTable);
    if (entry.local) frame.localTable = lent(entry.localTable);
    frame.routineTables = true;
    entry.tablesLent = true;
  } else if (entry.local) {
    frame.localTable = std::make_unique<SymbolTable>(1);
  }
  forgetCallTrees(entry, frame);
  frame.pageAtCall = activePage();
  if (entry.local && frame.pageAtCall != nullptr) {
    frame.objectsUnlisted = objectsMayWait(entry, frame);
    if (!frame.objectsUnlisted) installLocalObjects(frame, entry);
  } else if (frame.pageAtCall != nullptr && frame.pageAtCall->localObjects() != nullptr) {
    // A global subroutine called from a LOCAL one sees the page's objects,
    // and its object parameters in the page's lists of aliases.
    frame.savedLocalList = frame.pageAtCall->localObjects();
    frame.pageAtCall->setLocalObjects(nullptr);
    frame.localListSetAside = true;
  }
  flow_.emplace_back(callRecord);
  if (!bindArguments(frame)) {
    // Nothing of the call stays: the CALL line is where the error is.
    popCallFrame();
    flow_.pop_back();
    currentLine_ = index;
    return;
  }
  setCallParameterList(frame.parameterObjects.get());
  if (frame.objectsUnlisted) waitingNames_.install(entry.parameters, frame.arguments);
  currentRoutine_ = routine;
  currentLine_ = entry.firstLine;
}

void ProgramRunContext::installLocalObjects(CallFrame& frame, RoutineEntry& entry) {
  // The objects a LOCAL subroutine makes live in a list of its own, which
  // the page searches in place of its objects until the call returns.
  frame.localObjects = entry.spareLocalObjects != nullptr ? std::move(entry.spareLocalObjects)
                                                          : std::make_unique<objectList>();
  // They keep the order they were made in, and a routine may make very many.
  frame.localObjects->keepNameIndex();
  frame.savedLocalList = frame.pageAtCall->localObjects();
  // The page's coefficients and residuals stay within reach. Their names
  // are made once, to process exit.
  static vstring* const builtInNames = new vstring[2]{vstring("C"), vstring("RESID")};
  for (vstring* name = builtInNames; name != builtInNames + 2; ++name) {
    vstring& aliasName = *name;
    nobject* o = frame.pageAtCall->findObject(aliasName, 0, false);
    if (o == nullptr) continue;
    objectAlias* alias = aliasFor(entry, aliasName, o);
    if (frame.localObjects->insert(alias, true)) {
      frame.aliases.push_back(alias);
    } else {
      delete alias;
    }
  }
  frame.pageAtCall->setLocalObjects(frame.localObjects.get());
}

bool ProgramRunContext::objectsMayWait(RoutineEntry& entry, const CallFrame& frame) {
  // With the fast path off every statement takes the tree's way, which
  // needs the names listed.
  if (!entry.parametersRead) return false;
  if (entry.objectsMayWait < 0) {
    // A group's members take names of their own, whatever the group holds.
    const int32_t groupType = parameterTypeOfClass(typecode::kGroup);
    bool mayWait = true;
    const auto& parameters = entry.parameters;
    for (size_t i = 0; i < parameters.size() && mayWait; ++i) {
      const RoutineParameter& p = parameters[i];
      if (!namesObject(p)) continue;
      mayWait = p.aliasNameLegal && p.typeId != groupType && p.aliasName.view() != "C" &&
                p.aliasName.view() != "RESID";
      for (size_t j = 0; j < i && mayWait; ++j) {
        mayWait = !namesObject(parameters[j]) || parameters[j].aliasName.view() != p.aliasName.view();
      }
    }
    entry.objectsMayWait = mayWait ? 1 : 0;
  }
  // An argument of another kind than its parameter's, or none, is refused
  // when the arguments are bound. With the fast path off every statement
  // takes the tree's way, which needs the names listed.
  const bool wait = entry.objectsMayWait == 1 && frame.arguments.size() == entry.parameters.size() &&
                    frame.pageAtCall->frontList() == nullptr && !globalScopeSet() && numberFastPathOn();
  if (wait) noteFastPathTaken();
  return wait;
}

void ProgramRunContext::listWaitingObjects() {
  setCallFrameNames(nullptr);
  if (!objectsWaiting()) return;
  CallFrame& frame = calls_.back();
  frame.objectsUnlisted = false;
  RoutineEntry& entry = routines_[static_cast<size_t>(frame.routine - 1)];
  // What the call's start would have done: nothing since could change the
  // page's lists. An error pending meanwhile stays as it is.
  ThreadErrorScope aside;
  installLocalObjects(frame, entry);
  for (size_t i = 0; i < entry.parameters.size(); ++i) {
    if (namesObject(entry.parameters[i]) && !listObjectParameter(frame, entry, i)) break;
  }
}

nobject* ProgramRunContext::WaitingFrameNames::argumentNamed(const char* name) {
  // The page is the call's: only a command selects another.
  for (size_t i = 0; i < parameters_.size(); ++i) {
    const RoutineParameter& p = parameters_[i];
    // Both names are upper case: the page's order finds them equal only
    // when they are the same text.
    const char* aliasName = p.aliasName.text();
    if (aliasName[0] != name[0] || !namesObject(p)) continue;
    // Short names, compared here rather than by a call for each.
    size_t at = 1;
    while (aliasName[at] != '\0' && aliasName[at] == name[at]) ++at;
    if (aliasName[at] != name[at]) continue;
    // As the page resolves the parameter's alias. A series written tells
    // its dependants, whose formulas the page may be asked for by name:
    // they find the call's names listed.
    object* target = arguments_[i].obj;
    if (target != nullptr && target->isNamedObject() && !target->isSeriesLike() && !threadErrorPending()) {
      return static_cast<nobject*>(target);
    }
    break;
  }
  // Any other name is the page's to find, with the call's names listed.
  run_.listWaitingObjects();
  return nullptr;
}

bool ProgramRunContext::bindArguments(CallFrame& frame) {
  RoutineEntry& entry = routines_[static_cast<size_t>(frame.routine - 1)];
  if (!entry.parametersRead) {
    if (!parseHeader(entry.firstLine - 1, entry.parameters)) return false;
    entry.parametersRead = true;
  }
  std::vector<RoutineParameter>& parameters = entry.parameters;
  if (frame.arguments.size() < parameters.size()) {
    threadErrorSet(errorcode::kMoreArguments);
    return false;
  }
  if (frame.arguments.size() > parameters.size()) {
    threadErrorSet(errorcode::kTooManyArguments);
    return false;
  }
  for (size_t i = 0; i < parameters.size(); ++i) {
    RoutineParameter& p = parameters[i];
    NodeValue& argument = frame.arguments[i];
    const int32_t type = argument.obj == nullptr ? (argument.str.has_value() ? kStringType : 0)
                                                 : parameterTypeOf(argument.obj);
    const bool bothStrings = (type == kStringType || type == kStringVariableType) &&
                             (p.typeId == kStringType || p.typeId == kStringVariableType);
    if (type != p.typeId && !bothStrings) {
      threadErrorSetWithTexts(errorcode::kTypeMismatch, vstring(),
                              vstringOf("at argument " + std::to_string(i + 1)));
      return false;
    }
    const bool scalarArgument = type == kScalarType;
    if (p.name[0] == '%' || (p.name[0] == '!' && scalarArgument)) {
      const bool text = p.name[0] == '%';
      if (text && type != kStringType) {
        threadErrorSetWithTexts(errorcode::kSyntax, vstring(),
                                vstring("- % variables can only be used for strings"));
        return false;
      }
      if (!text && !scalarArgument) {
        threadErrorSetWithTexts(errorcode::kSyntax, vstring(),
                                vstring("- ! variables can only be used for scalars"));
        return false;
      }
      if (frame.parameterTable == nullptr) frame.parameterTable = std::make_unique<SymbolTable>(1);
      ProgramSymbol* s = frame.parameterTable->find(p.name);
      if (s == nullptr) {
        s = frame.parameterTable->insert(p.name,
                                         text ? symbol_kind::kStringVariable : symbol_kind::kControlVariable);
      }
      if (s == nullptr) return false;
      s->releaseValue();
      s->symbolFlags = static_cast<uint8_t>(kSymbolValueNotOwned | 0x10);
      frame.parameterTable->noteValueLent();
      if (text) {
        ProgramSymbol* passed = frame.passedVariables[i];
        if (passed != nullptr && passed->kind == symbol_kind::kStringVariable &&
            passed->textValue != nullptr) {
          // The caller's string variable itself: assignments reach it.
          s->textValue = passed->textValue;
        } else if (argument.str.has_value()) {
          frame.texts.push_back(std::make_unique<vstring>());
          frame.texts.back()->assignView(*argument.str);
          s->textValue = frame.texts.back().get();
        } else {
          // A string object: its text is written back when the call returns.
          auto* stringObject = dynamic_cast<StringObj*>(argument.obj);
          frame.texts.push_back(std::make_unique<vstring>());
          frame.texts.back()->assignView(argument.asText());
          s->textValue = frame.texts.back().get();
          if (stringObject != nullptr) frame.stringWriteBacks.emplace_back(stringObject, s);
        }
      } else {
        s->scalarValue = static_cast<Scalar*>(argument.obj);
        s->symbolFlags |= kSymbolDefined;
      }
      continue;
    }
    Page* page = currentPage();
    if (page == nullptr) {
      threadErrorSet(errorcode::kNoWorkfile);
      return false;
    }
    if (argument.obj == nullptr && argument.str.has_value()) {
      // A text for a string object parameter goes in as a string object of
      // its own, as a number goes in as a scalar.
      argument = NodeValue(new StringObj(vstringOf(*argument.str)), true);
    }
    if (argument.obj == nullptr) {
      threadErrorSetWithTexts(errorcode::kTypeMismatch, vstring(),
                              vstringOf("at argument " + std::to_string(i + 1)));
      return false;
    }
    if (!p.aliasNameLegal) {
      threadErrorSetWithTexts(errorcode::kIllegalName, p.aliasName, vstring());
      return false;
    }
    if (frame.objectsUnlisted) continue;
    if (!listObjectParameter(frame, entry, i)) return false;
  }
  return !threadErrorPending();
}

bool ProgramRunContext::listObjectParameter(CallFrame& frame, RoutineEntry& entry, size_t i) {
  RoutineParameter& p = entry.parameters[i];
  NodeValue& argument = frame.arguments[i];
  objectAlias* alias = aliasFor(entry, p.aliasName, argument.obj);
  // The page was checked when the arguments were bound.
  objectList* listed = &currentPage()->aliases();
  if (frame.localObjects != nullptr) {
    listed = frame.localObjects.get();
  } else if (holdsNoPageData(*argument.obj)) {
    if (frame.parameterObjects == nullptr) {
      frame.parameterObjects = entry.spareParameterObjects != nullptr ? std::move(entry.spareParameterObjects)
                                                                      : std::make_unique<objectList>();
    }
    listed = frame.parameterObjects.get();
  }
  objectList& list = *listed;
  if (!list.insert(alias, true)) {
    delete alias;
    return false;
  }
  frame.aliases.push_back(alias);
  // A group's members are visible under their own names too.
  if (argument.obj->typeCode() == typecode::kGroup) {
    if (const auto* group = dynamic_cast<const var_list*>(argument.obj); group != nullptr) {
      for (int32_t m = 0; m < group->count(); ++m) {
        nobject* member = group->memberAt(m);
        const char* memberName = member != nullptr ? member->name() : nullptr;
        if (memberName == nullptr || *memberName == '\0') continue;
        auto* memberAlias = new objectAlias(member);
        vstring aliasText(memberName);
        memberAlias->setName(aliasText, false);
        if (!list.insert(memberAlias, true)) {
          delete memberAlias;
          return false;
        }
        frame.aliases.push_back(memberAlias);
      }
    }
  }
  return true;
}

namespace {

// Puts back the sample that LOCAL SMPL kept, when its page is still open.
void restoreLocalSample(CallFrame& frame) {
  if (frame.savedSample == nullptr) return;
  const std::span<Page* const> pages = openPages();
  workfile* page = frame.samplePage;
  if (page != nullptr && std::find(pages.begin(), pages.end(), page) != pages.end()) {
    if (auto* current = dynamic_cast<sample*>(page->currentSample())) {
      if (current->obsCount() == frame.savedSample->obsCount()) {
        current->assign(*frame.savedSample);
      } else {
        // The page was resized meanwhile: its text is what still fits.
        ThreadErrorScope aside;
        current->setFromText(frame.savedSample->text(false), 0, true);
      }
    }
  }
  frame.savedSample.reset();
  frame.samplePage = nullptr;
}

}  // namespace

bool ProgramRunContext::setSubroutineLocalSample(bool local) {
  if (calls_.empty()) return false;
  CallFrame& frame = calls_.back();
  if (!local) {
    restoreLocalSample(frame);
    return true;
  }
  if (frame.savedSample != nullptr) return true;
  workfile* page = activePage();
  auto* current = page != nullptr ? dynamic_cast<sample*>(page->currentSample()) : nullptr;
  if (current == nullptr) return true;
  frame.savedSample = std::make_unique<sample>(*current);
  frame.samplePage = page;
  return true;
}

void ProgramRunContext::popCallFrame() {
  // The frame below, when there is one, has listed its objects: the call
  // it made was a line of another kind.
  setCallFrameNames(nullptr);
  CallFrame& frame = calls_.back();
  restoreLocalSample(frame);
  for (auto& [stringObject, symbol] : frame.stringWriteBacks) {
    if (symbol->textValue != nullptr) stringObject->setText(*symbol->textValue);
  }
  workfile* page = frame.pageAtCall;
  // A page that closed during the call has taken its lists with it.
  if (page != nullptr) {
    const std::span<Page* const> pages = openPages();
    if (std::find(pages.begin(), pages.end(), page) == pages.end()) page = nullptr;
  }
  // Deleting an alias takes it out of the frame's list (forgetObject), so
  // the list is taken over before the walk.
  std::vector<objectAlias*> aliases = std::move(frame.aliases);
  frame.aliases.clear();
  // A deep recursion's return would otherwise look through every frame
  // below for each alias and argument of each call it leaves.
  const size_t forgetFrom = forgetFrom_;
  const size_t innermost = calls_.size() - 1;
  forgetFrom_ = innermost;
  RoutineEntry* entry = frame.routine >= 1 && static_cast<size_t>(frame.routine) <= routines_.size()
                            ? &routines_[static_cast<size_t>(frame.routine - 1)]
                            : nullptr;
  for (objectAlias* alias : aliases) {
    if (frame.localObjects != nullptr) {
      frame.localObjects->remove(alias, false);
    } else if (frame.parameterObjects != nullptr && frame.parameterObjects->contains(alias)) {
      frame.parameterObjects->remove(alias, false);
    } else {
      // The workfile shows the lists of the page switched to during the
      // call: the alias goes from whichever open page still lists it.
      for (Page* open : openPages()) (void)open->aliases().remove(alias, false);
    }
    if (entry != nullptr && keepAliasForNextCall(*entry, alias)) continue;
    // An alias is only ever in the list it was put in, which it has just
    // left: its destructor does not look for it among the page's objects,
    // a walk of every one of them at every call.
    nobject::deleteUnlisted(alias);
  }
  forgetFrom_ = forgetFrom;
  if (frame.localObjects != nullptr) {
    // No page keeps the list in force (a page switched to during the call
    // got it too), and what the LOCAL subroutine made goes with it.
    for (Page* open : openPages()) {
      if (open != page && open->localObjects() == frame.localObjects.get())
        static_cast<workfile*>(open)->setLocalObjects(nullptr);
    }
    if (page != nullptr) page->setLocalObjects(frame.savedLocalList);
    frame.localObjects->destroyAllClosingWindows();
  } else if (frame.localListSetAside && page != nullptr) {
    page->setLocalObjects(frame.savedLocalList);
  }
  if (entry != nullptr && frame.parameterObjects != nullptr && frame.parameterObjects->count() == 0 &&
      entry->spareParameterObjects == nullptr) {
    entry->spareParameterObjects = std::move(frame.parameterObjects);
  }
  if (entry != nullptr && frame.localObjects != nullptr && frame.localObjects->count() == 0 &&
      entry->spareLocalObjects == nullptr) {
    entry->spareLocalObjects = std::move(frame.localObjects);
  }
  if (entry != nullptr && frame.routineTables) {
    // The routine's own tables go back with their entries, which its lines'
    // trees name. The parameters hold nothing: their values were the
    // call's. The LOCAL variables hold what a new entry holds, as the next
    // call's must.
    frame.parameterTable->forEach([](ProgramSymbol& s) {
      s.releaseValue();
      s.symbolFlags = 0;
    });
    entry->parameterTable = std::move(frame.parameterTable);
    if (frame.localTable != nullptr) {
      frame.localTable->renewVariables();
      entry->localTable = std::move(frame.localTable);
    }
    entry->tablesLent = false;
  } else if (frame.parameterTable != nullptr) {
    frame.parameterTable->clear();
  }
  // The arguments go after the frame, looked for in no frame; their lists
  // and the aliases' are kept for the next call.
  std::vector<NodeValue> arguments = std::move(frame.arguments);
  std::vector<ProgramSymbol*> passedVariables = std::move(frame.passedVariables);
  forgetFrom_ = innermost;
  calls_.pop_back();
  arguments.clear();
  forgetFrom_ = forgetFrom;
  passedVariables.clear();
  aliases.clear();
  spareCallLists_ = {std::move(arguments), std::move(passedVariables), std::move(aliases)};
  setCallParameterList(calls_.empty() ? nullptr : calls_.back().parameterObjects.get());
  // The call returned to sees its own objects on the page it left selected.
  activeWorkfileChanged();
}

void ProgramRunContext::returnFromCall() {
  if (calls_.empty()) {
    threadErrorSet(kBadReturn);
    return;
  }
  const CallFrame& frame = calls_.back();
  forgetCallTrees(routines_[static_cast<size_t>(frame.routine - 1)], frame);
  currentRoutine_ = frame.callerRoutine;
  currentLine_ = frame.returnLine;
  popCallFrame();
  while (!flow_.empty()) {
    const bool boundary = flow_.back().record.kind == flow_kind::kCall;
    flow_.pop_back();
    if (boundary) break;
  }
}

void ProgramRunContext::activeWorkfileChanged() {
  // The page switched to sees what the innermost call sees: a LOCAL call's
  // objects (its one list, on every page it selects), and for a global call
  // the page's own, also on a page a LOCAL call below it had selected.
  workfile* page = activePage();
  if (page == nullptr || calls_.empty()) return;
  const CallFrame& innermost = calls_.back();
  if (innermost.localObjects != nullptr) {
    page->setLocalObjects(innermost.localObjects.get());
    return;
  }
  if (innermost.local) return;
  const objectList* shown = page->localObjects();
  if (shown == nullptr) return;
  for (const CallFrame& frame : calls_) {
    if (frame.localObjects.get() == shown) {
      page->setLocalObjects(nullptr);
      return;
    }
  }
}

}  // namespace tamrix
