#pragma once
// The replacement of names written in braces in a command line: {name}
// stands for the text of a string object or the value of a scalar object of
// the active page. The command processor calls it for lines typed outside
// programs; inside programs the interpreter replaces braces, program
// variables ({%s}, {!n}) included, in its own lines.

#include <cstdint>
#include <string>
#include <string_view>

namespace tamrix {

class ProgramRunContext;
struct ProgramSymbol;
class vstring;

// Replaces every brace name of the text in place; depth counts nested
// replacement (callers pass 0). Double quotes protect what they enclose. A
// name built from a replacement ({a{b}} with B holding x is {ax}) is
// replaced when the result is scanned again. A number is written with the
// display format g.15, NA as "NA".
//
// Errors: 2119 with the whole text in double quotes for a "}" that closes
// no "{" or a "{" that the text never closes; 166 naming the name for a name
// that is no string or scalar object of the active page; 2120 with the text
// in double quotes when a fourth rescan would be needed. The text is left as
// it was on error. Nothing happens while an error is pending or without a "{".
void replaceBraces(vstring& text, int32_t depth);

// While a program runs, replaces the bare !name and %name program variables
// of a statement in place: a string variable by its text in double quotes
// (inner quotes doubled) so that it reads as a string literal, a control
// variable holding a number by the number. A name that is not found is
// tried with only its first character behind the sigil (%12 with only %1
// reads %1 followed by 2); a name still unknown keeps its sigil and gets its
// first character upper-cased. Double quotes protect what they enclose. In
// legacy mode quotes protect nothing, string values are not quoted and an
// unknown %name disappears. Error 2121 when the text outgrows the shared
// buffer; nothing changes then.
void replaceProgramVariables(vstring& text);
// The program variable that the "!" or "%" at t[at] names, as the
// replacements read it: up to 30 letters, digits, underscores and dollar
// signs behind the sigil, upper-cased into `name`, looked up in the tables
// in force; when none has it and more than one character follows the
// sigil, the sigil with the first character alone. `end` is the offset past
// what the variable takes (past the whole name when none is found); null
// when none is found.
const ProgramSymbol* programVariableAt(const ProgramRunContext& run, std::string_view t, size_t at,
                                       size_t& end, std::string& name);
// replaceProgramVariables of `text`, appended to `out` (`text` as it is when
// no program runs); the limit counts what is appended. False on error 2121,
// with `out` left part written.
bool appendProgramVariablesReplaced(std::string_view text, std::string& out);

// The replacements the command scanner makes in an expression text: brace
// names (replaceBraces), then, while a program runs, program variables
// (replaceProgramVariables). Errors as theirs; nothing happens while an error
// is pending.
void replaceInExpressionText(vstring& text);

// A line typed in the command window (or sent by an automation client): a
// line ending in " _" is kept and joined with the next one by a blank; a
// complete line runs as one line of the interpreter. A pending error is
// shown and nothing runs.
void enterTypedLine(const vstring& text);

}  // namespace tamrix
