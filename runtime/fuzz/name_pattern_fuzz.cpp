// Name patterns and word lists as users type them: wildcard matching and
// renaming, the set operations of word lists, and patterns applied to
// lists of names. Oracles: a name renamed by a pattern pair matches the
// destination pattern, and a word kept by wordsAlsoIn is dropped by
// wordsNotIn.

#include <cstdlib>
#include <string>

#include "platform/testing/fuzz_support.h"
#include "runtime/text/vstring.h"
#include "runtime/text/wildcard_pattern.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  const bool ignoreCase = in.flag();
  const int32_t n = static_cast<int32_t>(in.below(64)) - 8;
  const std::string name = in.text();
  const std::string source = in.text();
  const std::string destination = in.text();
  const std::string list = in.text();

  (void)tamrix::wildcardMatch(name, source, ignoreCase);
  (void)tamrix::compareFirstWords(name, source, ignoreCase);
  const bool correspond = tamrix::wildcardPatternsCorrespond(source, destination);
  std::string renamed;
  if (tamrix::applyWildcardPatterns(renamed, name, source, destination, ignoreCase)) {
    if (!correspond || !tamrix::wildcardMatch(name, source, ignoreCase)) std::abort();
    if (!tamrix::wildcardMatch(renamed, destination, false)) std::abort();
  }

  const tamrix::vstring words(list.c_str());
  const tamrix::vstring patterns(source.c_str());
  const tamrix::vstring other(destination.c_str());
  const int32_t kept = tamrix::vstring(words.wordsAlsoIn(patterns)).countWords();
  const int32_t dropped = tamrix::vstring(words.wordsNotIn(patterns)).countWords();
  if (!tamrix::threadErrorPending() && kept + dropped != words.countWords()) std::abort();
  tamrix::threadErrorClear();

  (void)words.uniqueWords();
  (void)words.unionWords(other);
  (void)words.intersectWords(other);
  (void)words.uniqueWordsNotIn(other);
  (void)words.sortWords(other);
  (void)words.firstWords(n);
  (void)words.words(n, n + 3);
  (void)words.lastWords(n);
  (void)words.findWord(other, ignoreCase);
  (void)tamrix::nthWordOf(words, n);
  tamrix::threadErrorClear();
  (void)words.interleaveWords(other, n % 5, 1);
  tamrix::threadErrorClear();
  (void)words.crossWords(patterns, other);
  tamrix::threadErrorClear();
  (void)words.replaceWordsByPattern(patterns, other);
  tamrix::threadErrorClear();
  (void)words.applyNamePattern(other);
  tamrix::threadErrorClear();
  (void)words.matchesAnyPattern(patterns);
  (void)words.applyNameFilter(ignoreCase, patterns, other, n % 4);
  tamrix::threadErrorClear();
  return 0;
}
