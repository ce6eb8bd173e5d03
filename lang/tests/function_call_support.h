#pragma once
// A fixture that runs @-function calls through the statement parser and the
// evaluator on a small page, and reports each call's value or error.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "lang/eval/evaluator.h"
#include "lang/eval/node_value.h"
#include "lang/parser/parse_node.h"
#include "lang/program/program_run_context.h"
#include "lang/tests/statement_parsing.h"
#include "platform/testing/test_objects.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix::testing {

struct CallOutcome {
  int32_t error = 0;
  double number = NA;  // NA when the value is no number
  std::string text;    // a text value, or the error's subject
  int32_t kind = 0;    // the value's kind (48 for a text)
};

// One expected outcome: an error code, else a number (when text is null) or a text.
struct CallRow {
  const char* statement;
  int32_t error;
  double number;
  const char* text;
};

class FunctionCallTest : public ::testing::Test, protected StatementParsing {
 protected:
  void SetUp() override { threadErrorClear(); }
  void TearDown() override {
    threadErrorClear();
    currentProgramRunContext().takeParseResult();
    currentProgramRunContext().globalSymbols().clear();
  }

  // Runs a statement; for a display line "= e" the value of e is reported.
  CallOutcome run(const std::string& statement) {
    CallOutcome out;
    std::unique_ptr<ParseNode> tree = parse(statement);
    if (tree == nullptr) {
      out.error = currentThreadErrorCode();
      threadErrorClear();
      return out;
    }
    ParseNode* node = tree.get();
    if (node->nodeKind == evalcode::kDisplay && node->childCount() == 1) node = node->child(0);
    NodeValue v = node->evaluate();
    out.error = currentThreadErrorCode();
    if (out.error != 0) {
      out.text = std::string(threadErrorRecord().subject.view());
      threadErrorClear();
      return out;
    }
    out.kind = v.kind();
    out.number = v.kind() == 35 ? v.asNumber() : NA;
    if (v.isText()) out.text = v.asText();
    return out;
  }

  void expectRows(std::initializer_list<CallRow> rows) {
    for (const CallRow& r : rows) {
      const CallOutcome o = run(r.statement);
      EXPECT_EQ(o.error, r.error) << r.statement << " (" << o.text << ")";
      if (r.error != 0 || o.error != 0) continue;
      if (r.text != nullptr) {
        EXPECT_EQ(o.kind, 48) << r.statement;
        EXPECT_EQ(o.text, r.text) << r.statement;
      } else if (isNA(r.number)) {
        EXPECT_TRUE(isNA(o.number)) << r.statement;
      } else {
        EXPECT_EQ(o.number, r.number) << r.statement;
      }
    }
  }
};

}  // namespace tamrix::testing
