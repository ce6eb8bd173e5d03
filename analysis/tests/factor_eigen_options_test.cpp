// The eigenvalue view's options: the order in which the words are read
// decides between table and graphs and which graphs are drawn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/factor/eigen_display_options.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

EigenDisplayOptions read(std::vector<const char*> words) {
  std::vector<vstring> options;
  for (const char* w : words) options.emplace_back(w);
  return EigenDisplayOptions(options);
}

TEST(FactorEigenOptions, WordsInTheirOrder) {
  struct Case {
    std::vector<const char*> words;
    int32_t format, selection, matrix, source;
  };
  const Case cases[] = {
      {{}, 0, 0, 0, 0},
      {{"scree", "diff"}, 1, 3, 0, 0},
      {{"diff"}, 1, 2, 0, 0},
      {{"cproport"}, 1, 4, 0, 0},
      // The table words are read last.
      {{"matrix", "scree"}, 0, 0, 1, 0},
      {{"source=Reduced"}, 0, 0, 0, 3},
      {{"source=reducedinit", "eigvecs"}, 0, 0, 0, 2},
      // An unknown source changes nothing.
      {{"source=other"}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const EigenDisplayOptions o = read(c.words);
    const std::string label = c.words.empty() ? "none" : c.words[0];
    EXPECT_EQ(o.format, c.format) << label;
    EXPECT_EQ(o.graphSelection(), c.selection) << label;
    EXPECT_EQ(o.showMatrix, c.matrix) << label;
    EXPECT_EQ(o.source, c.source) << label;
  }
  // Without options the scree flag waits for a switch to graphs.
  EXPECT_EQ(read({}).scree, 1);
  const int32_t kinds[] = {0, 1, 6, 7};
  for (int32_t s = 0; s < 4; ++s) {
    EigenDisplayOptions o;
    o.source = s;
    EXPECT_EQ(o.matrixCode(), kinds[s]);
  }
  threadErrorClear();
  EigenDisplayOptions bad;
  bad.source = 4;
  EXPECT_EQ(bad.matrixCode(), 0);
  EXPECT_EQ(currentThreadErrorCode(), 500);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
