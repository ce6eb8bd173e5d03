// The built-in table seen through the library's exports: aliases, operator
// binding, primitive and display forms, the derivative templates, and the
// same results when two threads call in at once.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "formulon/formulon.h"

namespace {

// Every name is a series.
int seriesNames(const char*) { return 44; }

struct Case {
  const char* text;
  // "" to print the text as parsed; "eval" to evaluate it with mode 3; "d/x"
  // for the derivative by x; "d2/x,a" for the second derivative by x then a.
  const char* action;
  const char* expected;
};

// The edge cases of the table, printed tight.
const Case kCases[] = {
    // Names written in capitals and aliases land on their entries.
    {"@SQRT(x)", "", "@sqrt(x)"},
    {"sqr(x)", "", "@sqrt(x)"},
    {"@sqr(x)", "", "@sqrt(x)"},
    {"@ceil(x)", "", "@ceiling(x)"},
    {"@cloglog(p)", "", "@qextreme(p)"},
    {"@iif(x > 0, a, b)", "", "@recode(x>0,a,b)"},
    {"@PSI(x) + SIN(x)", "", "@digamma(x)+@sin(x)"},
    // "^" groups to the left, ":=" to the right, and a power binds closer
    // than a sign.
    {"2^3^2", "eval", "64"},
    {"a := b := c", "", "a:=b:=c"},
    {"(a := b) := c", "", "(a:=b):=c"},
    {"-2^2", "eval", "-4"},
    // Primitive forms, shown again in display form where a rule says so.
    {"@sqrt(x)", "eval", "@sqrt(x)"},
    {"@inv(x)", "eval", "1/x"},
    {"@log10(x)", "eval", "log(x)/log(10)"},
    {"@logx(x, b)", "eval", "log(x)/log(b)"},
    {"log(x^2)", "eval", "2*log(x)"},
    {"log(exp(y))", "eval", "y"},
    {"exp(a)*exp(b)", "eval", "exp(a+b)"},
    {"exp(a)^b", "eval", "exp(a*b)"},
    // Derivative templates.
    {"@cnorm(x)", "d/x", "@dnorm(x)"},
    {"@qnorm(x)", "d/x", "1/@dnorm(@qnorm(x))"},
    {"@abs(x)", "d/x", "@recode(x>=0,1,-1)"},
    {"@tan(x)", "d/x", "@cos(x)^(-2)"},
    {"@gammalog(x)", "d/x", "@digamma(x)"},
    {"@ctdist(x, 5)", "d/x", "@dtdist(x,5)"},
    // Second derivatives of the incomplete ratios land on one kind in
    // either order; a number in a pattern matches only that number.
    {"@gammainc(x, a)", "d2/x,a", "@gammaincder(x,a,4)"},
    {"@gammainc(x, a)", "d2/a,x", "@gammaincder(x,a,4)"},
    {"@gammainc(x, a)", "d2/x,x", "@gammaincder(x,a,3)"},
    {"@betainc(x, a, b)", "d2/a,b", "@betaincder(x,a,b,8)"},
    {"@betainc(x, a, b)", "d2/b,a", "@betaincder(x,a,b,8)"},
    {"@gammaincder[1,0,0](x, a, 6)", "eval", "@gammaincder[1,0,0](x,a,6)"},
    // Without a template the derivative stays marked.
    {"@mod(x, y)", "d/x", "@mod[1,0](x,y)"},
    {"@HasUnknownDerivs(@round[1](x))", "eval", "TRUE"},
    {"@HasUnknownDerivs(@cos(x))", "eval", "FALSE"},
};

std::string textOf(MathExpr e) {
  int length = 0;
  mathexpr_as_text(e, nullptr, 0, &length, 0);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  mathexpr_as_text(e, text.data(), length + 1, &length, 0);
  text.resize(static_cast<size_t>(length));
  return text;
}

std::string run(MathSymTable table, const Case& c) {
  MathExpr e = mathexpr_create(table, c.text);
  const std::string action = c.action;
  MathExpr result = nullptr;
  if (action == "eval") {
    mathexpr_evaluate(e, FORMULON_MODE_SIMPLIFY | FORMULON_MODE_PRIMITIVE);
  } else if (action.starts_with("d/")) {
    MathExpr v = mathexpr_create(table, action.substr(2).c_str());
    result = mathexpr_deriv(e, v);
    mathexpr_destroy(v);
  } else if (action.starts_with("d2/")) {
    MathExpr v1 = mathexpr_create(table, action.substr(3, 1).c_str());
    MathExpr v2 = mathexpr_create(table, action.substr(5, 1).c_str());
    result = mathexpr_deriv2(e, v1, v2);
    mathexpr_destroy(v1);
    mathexpr_destroy(v2);
  }
  std::string text = textOf(result != nullptr ? result : e);
  mathexpr_destroy(result);
  mathexpr_destroy(e);
  return text;
}

TEST(FormulonExportsTest, TheTableParsesRewritesAndDifferentiatesAsItSays) {
  MathSymTable table = mathsymtable_create(seriesNames, 1);
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text) + " " + c.action);
    EXPECT_EQ(run(table, c), c.expected);
  }
  mathsymtable_destroy(table);
}

TEST(FormulonExportsTest, TwoThreadsAtOnceGetTheSingleThreadResults) {
  constexpr int kRounds = 20;
  auto work = [](std::vector<std::string>& out) {
    MathSymTable table = mathsymtable_create(seriesNames, 1);
    for (int round = 0; round < kRounds; ++round) {
      for (const Case& c : kCases) out.push_back(run(table, c));
    }
    mathsymtable_destroy(table);
  };
  std::vector<std::string> first;
  std::vector<std::string> second;
  std::thread a(work, std::ref(first));
  std::thread b(work, std::ref(second));
  a.join();
  b.join();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    const Case& c = kCases[i % std::size(kCases)];
    ASSERT_EQ(first[i], c.expected) << c.text;
    ASSERT_EQ(second[i], c.expected) << c.text;
  }
}

}  // namespace
