#pragma once
// The string and word-list @-functions of the command-language evaluator:
// substrings and words, the one-argument transforms, searching, measures and
// character codes, numbers as text and back, replacement, name checks and
// @WEXPAND. Each is served by its own code through installEvaluatorFunction.

namespace tamrix {

struct NodeValue;
struct ParseNode;

// Installs the handlers of the string and word-list function codes.
void registerStringFunctions();

// @REPLACE shares its code with the matrix replacement: the call is the
// string form when its first argument is a string value or string object.
// A handler installed for the code later calls these for that case.
bool isStringReplaceCall(ParseNode& node);
NodeValue evaluateStringReplace(ParseNode& node);

}  // namespace tamrix
