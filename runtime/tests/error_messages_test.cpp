#include "runtime/common/error_messages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace tamrix {
namespace {

std::string composed(int32_t code, const std::string& arguments) {
  return std::string(db_exception_message(db_exception(code, counted_string(arguments))).view());
}

TEST(ErrorMessages, TemplatesFillPlacesInOrder) {
  struct Case {
    int32_t code;
    std::string arguments;
    std::string message;
  };
  const Case cases[] = {
      {1506, "write;TSP", "cannot write TSP format databases"},
      {905, "a*;b?", "pattern 'a*' and pattern 'b?' are incompatible"},
      {905, "a*", "pattern 'a*' and pattern '' are incompatible"},  // the second place is dropped
      {902, "ignored;too", "operation aborted by user"},
      {104, "\"c:;data\";extra", "file '\"c:;data\"' does not exist"},  // quotes keep a separator
      {104, "c:\\data\\x.tdb", "file 'c:\\data\\x.tdb' does not exist"},
      {1918, "EOF;;3", "found 'EOF' when looking for '' (line 3, col )"},
      {1800, "S1000;", "ODBC Error S1000: "},
      {701, "", "invalid database handle"},
      {1929, "12", "column index 12 out of range"},
      {906, "209715200", "out of memory (cannot allocate 209715200 bytes)"},
      {0, "", "no outstanding errors"},
      {12345, "x", "error 12345"},  // a code the table lacks still shows
      {-7, "", "error -7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(composed(c.code, c.arguments), c.message);
  }
  EXPECT_EQ(error_template(3), nullptr);
}

// The table against the published list of codes and templates, and nothing
// beyond it but the libraries' own failures (906 to 908, and the dataset
// library's column index out of range, 1929, and missing value refused by
// a column of a written table, 1930).
TEST(ErrorMessages, TheTableHoldsThePublishedTemplates) {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/engine_error_templates.tsv");
  ASSERT_TRUE(in.good());
  std::set<int32_t> published;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const int32_t code = std::stoi(line.substr(0, tab));
    const std::string text = line.substr(tab + 1);
    SCOPED_TRACE(code);
    published.insert(code);
    const char* found = error_template(code);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::string(found), text);
  }
  EXPECT_EQ(published.size(), 200U);
  for (int32_t code = -1; code <= 2300; ++code) {
    if (published.count(code) != 0 || code == 906 || code == 907 || code == 908 || code == 1929 ||
        code == 1930)
      continue;
    EXPECT_EQ(error_template(code), nullptr) << code;
  }
}

TEST(ErrorMessages, AClearedRecordHoldsNoError) {
  db_exception error(1506, counted_string("write;TSP"), ',');
  db_exception_clear(error);
  EXPECT_EQ(error.code, 0);
  EXPECT_FALSE(error.arguments.is_set());
  EXPECT_EQ(error.separator, ';');
  EXPECT_EQ(std::string(db_exception_message(error).view()), "no outstanding errors");
}

}  // namespace
}  // namespace tamrix
