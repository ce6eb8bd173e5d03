#pragma once
// The object command route: a line "name.word(options) arguments" runs the
// word on an object of the active page (or on an open database), through the
// object's word map and its view and procedure operations. DO, DO_, SHOW,
// PRINT and FREEZE/FIX choose what happens to the result; equation, series
// and group words typed without an object are rewritten onto the default
// equation, the first listed series or the default group; SOLVE and SYS
// rewrite onto a model or a system.
//
// Every function returns at once while the thread has an error pending.

#include <cstdint>
#include <vector>

#include "runtime/text/vstring.h"

namespace tamrix {

class CommandProcessor;
class nobject;
class viewObject;

// What happens to the result of an object command.
enum class ObjectCommandMode : int32_t { kRun = 0, kShow = 1, kPrint = 2, kFreeze = 3 };

// Set while an object runs a command through the route; cleared when the
// command is shown or finished. The object model reads it.
extern bool objectCommandRunning;
// Set only while the route builds a view for printing or freezing.
extern bool buildingViewForOutput;
// The print orientation PRINT asks for: 1 portrait, -1 landscape, 0 as set.
extern int32_t printOrientationOverride;

// The one untitled group the last group command over a list of series built
// while a window shows it; null when none. The route does not destroy a
// replaced one (its window owns it); one that no window took is destroyed
// at the end of its command.
nobject*& defaultGroup();

// Services of subsystems above the route, installed at their start-up.
struct ObjectRouteServices {
  // The open database a "name::" specification names (with the command's
  // first raw option); null when none is open under it.
  nobject* (*findDatabase)(const vstring& specification, const vstring& option) = nullptr;
  // Whether the output settings ask for the results of commands to be
  // printed (PON and the output redirection).
  bool (*printingRequested)() = nullptr;
  // Reads an object of the type from the file into the active page; false
  // (an error pending) when it cannot.
  bool (*loadObjectFile)(const vstring& path, int32_t typeCode) = nullptr;
  // Runs the word of the database object (NAME.PACK) on the open database
  // whose alias is the name; false, doing nothing, when no open database
  // has that alias or the word is none of the database object's.
  bool (*runOpenDatabaseWord)(const vstring& alias, const vstring& word) = nullptr;
};
ObjectRouteServices& objectRouteServices();

// Splits the argument text's first token into objectName and
// objectQualifier (the word after the last point outside parentheses that is
// followed by digits and a letter; not "1e+5"); the qualifier's options
// replace the command's. A point in first place is error 189.
void splitObjectCommand(CommandProcessor& p);
// The object the command names; `text` is the whole argument text before
// the split. `temporary` tells whether the object was made for this command.
// `further`, when given, receives the objects after the first of a list
// of objects that are no series (see makeCommandObjectFromList).
nobject* findCommandObject(CommandProcessor& p, const vstring& text, bool& temporary,
                           std::vector<nobject*>* further = nullptr);
// The object of an argument text without an object word: one matching
// object, or a new untitled group of the listed items. A list of objects
// that are no series, all of one kind, gives the first of them; `further`,
// when given, receives the others in order.
nobject* makeCommandObjectFromList(const vstring& text, bool& temporary,
                                   std::vector<nobject*>* further = nullptr);

// The outcome of resolveObjectCommand.
struct ObjectCommandResult {
  int32_t ranProcedure = 0;  // 1: a procedure ran, or the object is a database
  nobject* object = nullptr;
  nobject* view = nullptr;  // the view to show, print or freeze; may be the object
  int32_t number = -1;      // the command number
  int32_t savedView = 0;    // the object's remembered view before the command
  bool temporary = false;   // the object was made for this command only
  // PRINT of a list of objects that are no series: those after the first.
  std::vector<nobject*> further;
};
ObjectCommandResult resolveObjectCommand(CommandProcessor& p, ObjectCommandMode mode);
// Shows the result in the object's window (opened when needed); true when a
// window shows it, false when none could (what the command made for itself
// is gone then).
bool showCommandResult(const ObjectCommandResult& result);
// Ends a command without showing it.
void finishObjectCommand(const ObjectCommandResult& result);
// An independent copy of a view: a text copy for text objects, a sheet for
// tables. Null for no view; after an error the view unchanged. The view
// (unless it is the object) is consumed.
nobject* makeFrozenView(nobject* object, nobject* view);

// The command words.
void doObjectCommand(CommandProcessor& p);       // DO
void doTypedObjectCommand(CommandProcessor& p);  // DO_
void showObjectView(CommandProcessor& p);        // SHOW
void printObjectView(CommandProcessor& p);       // PRINT
void freezeObjectView(CommandProcessor& p);      // FREEZE, FIX
// DO while a program runs, SHOW otherwise.
void runObjectCommand(CommandProcessor& p);
// The rewrites.
void runOnDefaultEquation(CommandProcessor& p);
void runOnFirstSeries(CommandProcessor& p);
void runOnDefaultGroup(CommandProcessor& p);
void solveModel(CommandProcessor& p);      // SOLVE
void estimateSystem(CommandProcessor& p);  // SYS

// An independent view object of the object command `text` for a container
// (a spool); owned by the caller; null after an error.
nobject* freezeForEmbedding(CommandProcessor& p, const vstring& text);

// The page object of the name and type, read from its file (".DBL" for
// models, ".DBS" for systems, ".DB" otherwise) when the page has none.
// Another type under the name is error 72.
nobject* findOrLoadObjectOfType(const vstring& name, int32_t typeCode);

// Puts the route's handlers beside their words.
void registerObjectRouteCommands();

}  // namespace tamrix
