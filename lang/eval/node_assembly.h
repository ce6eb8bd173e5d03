#pragma once
// Helpers around parse nodes and values: folding a parsed list into a node's
// operands, copying a value by the type it was declared with, parsing and
// running one statement, and writing an indexed member name with a plain
// number.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tamrix {

class object;
struct NodeValue;
struct ParseNode;

// The node kind of a list: child 0 the rest of the list, child 1 its last item.
inline constexpr int32_t kListNode = 291;

// Appends the items of the list chain to the node's operands in source
// order, freeing the list nodes. While an error is pending the list is freed
// and nothing is appended.
void absorbList(ParseNode& node, std::unique_ptr<ParseNode> list);

// A new owned copy of the object by the declared type (declaredtype): a
// vector for a vector, a row vector or a series, a matrix, a symmetric
// matrix. Any other type is the matrix-argument type error (601) naming the
// object, and no value.
NodeValue copyByDeclaredType(const object& o, int32_t declaredType);

// One statement of the expression grammar, parsed as a program line is
// ("Z(3) = 5"); null after an error (a syntax error when the parser set
// none).
std::unique_ptr<ParseNode> parseStatementText(std::string_view text);

// Parses and runs one statement of the expression grammar.
void runStatementText(std::string_view text);

// "NAME(expression)" as "NAME(k)" with the expression evaluated as an
// integer (error 65 outside the 32-bit range); a name without an argument
// is returned as it is. Empty after an error.
std::string normalizeIndexedMemberName(std::string_view text);

}  // namespace tamrix
