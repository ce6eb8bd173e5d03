#pragma once
// Parses one statement of the command language into its tree, as the
// program interpreter does, for fixtures that evaluate what they parse.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lang/parser/my_scan.h"
#include "lang/parser/parse_node.h"
#include "lang/parser/parser_engine.h"
#include "lang/program/program_run_context.h"
#include "runtime/text/vstring.h"

namespace tamrix::testing {

class StatementParsing {
 protected:
  // The statement's tree; null (with the error pending) when it does not parse.
  std::unique_ptr<ParseNode> parse(const std::string& statement) {
    vstring text(statement.c_str());
    scanner_.resetState();
    scanner_.setText(text);
    engine_.restart();
    EXPECT_EQ(engine_.parse(&scanner_), 0) << statement;
    return currentProgramRunContext().takeParseResult();
  }

 private:
  MyScan scanner_;
  ParserEngine engine_;
};

}  // namespace tamrix::testing
