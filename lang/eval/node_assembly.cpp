#include "lang/eval/node_assembly.h"

#include <cmath>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "lang/eval/node_value.h"
#include "lang/keywords/declared_types.h"
#include "lang/parser/my_scan.h"
#include "lang/parser/parse_node.h"
#include "lang/parser/parser_engine.h"
#include "lang/program/program_run_context.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_mismatch.h"

namespace tamrix {

void absorbList(ParseNode& node, std::unique_ptr<ParseNode> list) {
  if (threadErrorPending()) return;  // the list is freed with its holder
  std::vector<std::unique_ptr<ParseNode>> items;
  std::unique_ptr<ParseNode> current = std::move(list);
  while (current != nullptr) {
    if (current->nodeKind != kListNode) {
      items.push_back(std::move(current));
      break;
    }
    std::unique_ptr<ParseNode> item, rest;
    if (current->childCount() >= 2) item = current->children->takeArgument(1);
    if (current->childCount() >= 1) rest = current->children->takeArgument(0);
    if (item != nullptr) items.push_back(std::move(item));
    current = std::move(rest);  // the emptied list node is freed here
  }
  // The chain gives the items last first.
  for (auto it = items.rbegin(); it != items.rend(); ++it) node.addChild(std::move(*it));
}

NodeValue copyByDeclaredType(const object& o, int32_t declaredType) {
  if (threadErrorPending()) return {};
  const auto* source = dynamic_cast<const nvMatrix*>(&o);
  std::unique_ptr<object> made;
  if (source != nullptr) {
    switch (declaredType) {
      case declaredtype::kVector:
      case declaredtype::kRowVector:
      case declaredtype::kSeries: {
        std::unique_ptr<Vector> v = Vector::constructFrom(*source);
        if (v != nullptr && declaredType != declaredtype::kSeries)
          v->setOrientation(declaredType == declaredtype::kVector);
        made = std::move(v);
        break;
      }
      case declaredtype::kMatrix: made = Matrix::constructFrom(*source); break;
      case declaredtype::kSymmetricMatrix: made = TriangularMatrix::constructFrom(*source); break;
      default: break;
    }
  }
  if (threadErrorPending()) return {};
  if (made == nullptr) {
    const char* name = o.name();
    reportTypeMismatch(mismatchop::kMatrixArgument, o.typeCode(), 41, vstring(name != nullptr ? name : ""),
                       vstring());
    return {};
  }
  return NodeValue(made.release(), true);
}

std::unique_ptr<ParseNode> parseStatementText(std::string_view text) {
  if (threadErrorPending()) return nullptr;
  MyScan scanner;
  ParserEngine engine;
  vstring lineText;
  lineText.assignView(text);
  scanner.resetState();
  scanner.setText(lineText);
  engine.restart();
  const int result = engine.parse(&scanner);
  std::unique_ptr<ParseNode> tree = currentProgramRunContext().takeParseResult();
  if (result != 0 || tree == nullptr) {
    if (!threadErrorPending()) threadErrorSet(errorcode::kSyntax);
    return nullptr;
  }
  return tree;
}

void runStatementText(std::string_view text) {
  std::unique_ptr<ParseNode> tree = parseStatementText(text);
  if (tree != nullptr) NodeValue result = tree->evaluate();
}

std::string normalizeIndexedMemberName(std::string_view text) {
  if (threadErrorPending()) return std::string();
  const size_t open = text.find('(');
  if (open == std::string_view::npos) return std::string(text);
  const size_t close = text.rfind(')');
  if (close == std::string_view::npos || close < open) {
    threadErrorSet(errorcode::kSyntax);
    return std::string();
  }
  const std::string name(text.substr(0, open));
  const std::string argument(text.substr(open + 1, close - open - 1));
  // The index is an expression of the language: parse and evaluate it.
  std::unique_ptr<ParseNode> tree = parseStatementText("= (" + argument + ")");
  if (threadErrorPending()) return std::string();
  if (tree == nullptr || tree->childCount() != 1) {
    threadErrorSet(errorcode::kSyntax);
    return std::string();
  }
  NodeValue v = tree->child(0)->evaluate();
  const double x = threadErrorPending() ? NA : v.asNumber();
  if (threadErrorPending()) return std::string();
  if (isNA(x) || x < -2147483648.0 || x > 2147483647.0) {
    threadErrorSetWithTexts(errorcode::kOverflowOrIllegalCall, vstring(argument.c_str()), vstring());
    return std::string();
  }
  return name + "(" + std::to_string(static_cast<int32_t>(std::trunc(x))) + ")";
}

}  // namespace tamrix
