#pragma once
// A small quarterly page on which command-language expressions are parsed
// and evaluated, with helpers that place matrices, vectors and series on it
// and read what an expression gives: a number, a matrix or an error.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "lang/eval/evaluator.h"
#include "lang/eval/node_value.h"
#include "lang/parser/parse_node.h"
#include "lang/program/program_run_context.h"
#include "lang/tests/statement_parsing.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/dates/date_pair.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix::testing {

// What an expression gave.
struct Evaluated {
  int32_t error = 0;
  std::string subject;  // the error's subject
  std::string detail;   // the error's detail
  double number = NA;   // a number result
  int32_t kind = 0;     // the value's kind
  int32_t rows = 0;     // a matrix result's shape
  int32_t columns = 0;
  std::vector<double> elements;  // a matrix result, row by row
};

class FunctionPageTest : public ::testing::Test, protected StatementParsing {
 protected:
  static constexpr int32_t kQuarterly = 12;
  // Day number of 1990-01-01 (0001-01-01 = 0).
  static constexpr int32_t k19900101 = 726467;

  void SetUp() override {
    threadErrorClear();
    created_ = std::make_unique<CreatedWorkfile>(quarterlyFrom1990(observations()));
    page_ = &created_->page();
  }
  void TearDown() override {
    threadErrorClear();
    currentProgramRunContext().takeParseResult();
    currentProgramRunContext().globalSymbols().clear();
    created_.reset();
  }

  virtual int32_t observations() const { return 8; }

  // The page's own sample, set as SMPL sets it.
  void setCurrentSample(const char* text) { created_->smpl(text); }

  // Evaluates an expression (or runs a statement when `statement` is set).
  Evaluated eval(const std::string& text, bool statement = false) {
    Evaluated out;
    std::unique_ptr<ParseNode> tree = parse(statement ? text : "= " + text);
    if (tree == nullptr) {
      out.error = currentThreadErrorCode() != 0 ? currentThreadErrorCode() : -1;
      threadErrorClear();
      return out;
    }
    ParseNode* node = tree.get();
    if (!statement && node->nodeKind == evalcode::kDisplay && node->childCount() == 1) node = node->child(0);
    NodeValue v = node->evaluate();
    out.error = currentThreadErrorCode();
    if (out.error != 0) {
      out.subject = std::string(threadErrorRecord().subject.view());
      out.detail = std::string(threadErrorRecord().detail.view());
      threadErrorClear();
      return out;
    }
    out.kind = v.kind();
    if (out.kind == 35) out.number = v.asNumber();
    if (auto* m = dynamic_cast<BaseMatrix*>(v.obj)) {
      out.rows = m->rowCount();
      out.columns = m->columnCount();
      for (int32_t i = 0; i < out.rows; ++i) {
        for (int32_t j = 0; j < out.columns; ++j) {
          const double* e = m->elementAddress(j, i);
          out.elements.push_back(e != nullptr ? *e : NA);
        }
      }
    }
    threadErrorClear();
    return out;
  }

  // A matrix of the page, its elements given row by row.
  static Matrix* addMatrix(const char* name, int32_t rows, int32_t columns,
                           std::initializer_list<double> values) {
    Matrix* m = Matrix::constructNamed(vstring(name), columns, rows, true, true, true);
    int32_t k = 0;
    for (double x : values) {
      *m->elementAt(k / columns, k % columns) = x;
      ++k;
    }
    return m;
  }
  // A symmetric matrix of the page, its full elements given row by row.
  static TriangularMatrix* addSymmetric(const char* name, int32_t order,
                                        std::initializer_list<double> values) {
    auto* s = new TriangularMatrix(order);
    int32_t k = 0;
    for (double x : values) {
      const int32_t i = k / order, j = k % order;
      if (i >= j) *s->packedElementAt(i, j) = x;
      ++k;
    }
    EXPECT_TRUE(s->assignName(vstring(name), true, true)) << name;
    return s;
  }
  static Vector* addVector(const char* name, std::initializer_list<double> values, bool column = true) {
    Vector* v =
        Vector::constructNamed(vstring(name), static_cast<int32_t>(values.size()), true, true, column, true);
    int32_t k = 0;
    for (double x : values) v->elements()[k++] = x;
    return v;
  }
  static series* addSeries(const char* name, std::initializer_list<double> values) {
    series* s = series::constructNamed(vstring(name), true, true, 0);
    int32_t k = 0;
    for (double x : values) {
      if (k < s->obsCount()) s->elements()[k] = x;
      ++k;
    }
    return s;
  }

  // A group of the page's series, each with its lag (0 when not given).
  static series_list* addGroup(const char* name, std::initializer_list<const char*> members) {
    auto* g = new series_list(static_cast<int32_t>(members.size()));
    for (const char* member : members) {
      auto* s = dynamic_cast<nobject*>(activePage()->findObjectOfType(vstring(member), 0, false));
      EXPECT_NE(s, nullptr) << member;
      (void)g->addMember(s, 0, false, -1, true, nullptr);
    }
    EXPECT_TRUE(g->assignName(vstring(name), true, true)) << name;
    return g;
  }
  // A sample object of the page.
  sample* addSample(const char* name, const char* text) {
    auto* s = new sample(&*page_, -1, nullptr);
    s->setFromText(vstring(text), 0, false);
    EXPECT_EQ(currentThreadErrorCode(), 0) << text;
    EXPECT_TRUE(s->assignName(vstring(name), true, true)) << name;
    return s;
  }

  std::unique_ptr<CreatedWorkfile> created_;
  workfile* page_ = nullptr;
};

// Element-by-element closeness of a matrix result to the expected values.
inline void expectElementsNear(const Evaluated& got, int32_t rows, int32_t columns,
                               const std::vector<double>& want, const std::string& text, double tolerance) {
  ASSERT_EQ(got.error, 0) << text << " subject " << got.subject;
  ASSERT_EQ(got.rows, rows) << text;
  ASSERT_EQ(got.columns, columns) << text;
  for (size_t i = 0; i < want.size() && i < got.elements.size(); ++i) {
    if (isNA(want[i])) {
      EXPECT_TRUE(isNA(got.elements[i])) << text << " element " << i;
    } else {
      EXPECT_NEAR(got.elements[i], want[i], tolerance * (1 + std::abs(want[i]))) << text << " element " << i;
    }
  }
}

}  // namespace tamrix::testing
