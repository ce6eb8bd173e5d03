/*
 * Tests two ways to cut a text: a tokenizer that splits at a given delimiter, and a scanner that
 * finds words, quoted and bracketed stretches and operators by itself. Both are records filled by
 * an init call, stepped with has_more and next, and returned to the first token by rewind. Calling
 * next at the end throws a db_exception. The tokenizer shares reference-counted texts with its
 * caller, so the tests also check that they are let go.
 */
#include "runtime/common/string_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"

namespace tamrix {
namespace {

// Runs the has_more and next loop to its end and copies each token, so the list does not depend on
// the tokenizer that ends here.
std::vector<std::string> tokens(const std::string& text, const std::string& delimiter) {
  string_tokenizer tokenizer;
  string_tokenizer_init(tokenizer, counted_string(text), counted_string(delimiter), 0);
  std::vector<std::string> out;
  while (string_tokenizer_has_more(tokenizer)) out.emplace_back(string_tokenizer_next(tokenizer).view());
  return out;
}

TEST(StringTokenizer, SplitsOutsideQuotes) {
  using List = std::vector<std::string>;
  EXPECT_EQ(tokens("a;b;c", ";"), (List{"a", "b", "c"}));
  // A delimiter at the end leaves an empty last token, so "a;" gives two tokens, while an empty
  // text gives none.
  EXPECT_EQ(tokens("a;", ";"), (List{"a", ""}));
  EXPECT_EQ(tokens(";", ";"), (List{"", ""}));
  EXPECT_EQ(tokens("", ";"), List{});
  EXPECT_EQ(tokens("x\"1;2\";y", ";"), (List{"x\"1;2\"", "y"}));
  // The delimiter is matched as a whole. Taken as a set of characters, the comma and the blank
  // would leave empty tokens between the words.
  EXPECT_EQ(tokens("one, two, three", ", "), (List{"one", "two", "three"}));
  // An empty delimiter matches nowhere, so the text comes back in one piece.
  EXPECT_EQ(tokens("no delimiter", ""), (List{"no delimiter"}));
}

TEST(StringTokenizer, ADoneTokenizerRaises904AndRewindStartsAgain) {
  string_tokenizer tokenizer;
  string_tokenizer_init(tokenizer, counted_string("a=1,b"), counted_string(","), 0);
  // The equals sign serves for this token alone; the next call returns to the stored comma and
  // cuts "1" from what is left.
  EXPECT_EQ(string_tokenizer_next_by(tokenizer, counted_string("=")).view(), "a");
  EXPECT_EQ(string_tokenizer_next(tokenizer).view(), "1");
  EXPECT_EQ(string_tokenizer_next(tokenizer).view(), "b");
  EXPECT_FALSE(string_tokenizer_has_more(tokenizer));
  try {
    (void)string_tokenizer_next(tokenizer);
    FAIL() << "no failure";
  } catch (const db_exception& error) {
    EXPECT_EQ(error.code, kErrorTextIncomplete);
    EXPECT_EQ(std::string(db_exception_message(error).view()), "text string incomplete");
  }
  string_tokenizer_rewind(tokenizer);
  // Cut by the stored comma this time, the first token is the whole "a=1".
  EXPECT_EQ(string_tokenizer_next(tokenizer).view(), "a=1");
  string_tokenizer_destroy(tokenizer);
  // A destroyed tokenizer may still be asked, and answers that nothing is left.
  EXPECT_FALSE(string_tokenizer_has_more(tokenizer));
  EXPECT_FALSE(tokenizer.text.is_set());
}

TEST(StringTokenizer, QuotedDelimitersStayAndTheEndIsMarked) {
  using List = std::vector<std::string>;
  EXPECT_EQ(tokens("a;\"b;c\";d", ";"), (List{"a", "\"b;c\"", "d"}));
  EXPECT_EQ(tokens(";;", ";"), (List{"", "", ""}));
  EXPECT_EQ(tokens("a\"b;c", ";"), List{"a\"b;c"}) << "an unclosed quote runs to the end";
  // Started inside the text, the tokenizer counts quotes from there.
  string_tokenizer tokenizer;
  // Offset 3 is the y. Counted from the start, the quote at offset 1 would still be open and "y;z"
  // would come back as one token.
  string_tokenizer_init(tokenizer, counted_string("x\";y;z"), counted_string(";"), 3);
  EXPECT_EQ(string_tokenizer_next(tokenizer).view(), "y");
  EXPECT_EQ(string_tokenizer_next(tokenizer).view(), "z");
  EXPECT_FALSE(string_tokenizer_has_more(tokenizer));
}

TEST(StringTokenizer, ResetReplacesTheTextsAndClearEmptiesThem) {
  const counted_string first("a,b");
  const counted_string comma(",");
  string_tokenizer tokenizer;
  string_tokenizer_init(tokenizer, first, comma, 0);
  // One reference is the caller's and one the tokenizer's.
  EXPECT_EQ(first.reference_count(), 2);
  (void)string_tokenizer_next(tokenizer);
  string_tokenizer_reset(tokenizer, counted_string("p|q"), counted_string("|"), 0);
  // Reset has to release both old texts, or these counts would stay at 2.
  EXPECT_EQ(first.reference_count(), 1);
  EXPECT_EQ(comma.reference_count(), 1);
  EXPECT_EQ(string_tokenizer_next(tokenizer).view(), "p");
  EXPECT_EQ(string_tokenizer_next(tokenizer).view(), "q");
  string_tokenizer_reset(tokenizer, counted_string(), comma, 0);
  EXPECT_FALSE(string_tokenizer_has_more(tokenizer)) << "done at once on an empty text";
  // Filled again so that clear has texts to release and a position to set back.
  string_tokenizer_reset(tokenizer, first, comma, 0);
  string_tokenizer_clear(tokenizer);
  EXPECT_FALSE(string_tokenizer_has_more(tokenizer));
  EXPECT_FALSE(tokenizer.delimiter.is_set());
  EXPECT_EQ(tokenizer.position, 0);
  EXPECT_THROW((void)string_tokenizer_next(tokenizer), db_exception);
}

std::vector<std::string> scanned(const std::string& text) {
  token_scanner scanner;
  token_scanner_init(scanner, counted_string(text));
  std::vector<std::string> out;
  while (token_scanner_has_more(scanner)) out.emplace_back(token_scanner_next(scanner).view());
  return out;
}

TEST(TokenScanner, CutsWordsQuotesBracketsAndOperators) {
  using List = std::vector<std::string>;
  struct Case {
    std::string text;
    List tokens;
  };
  // Quotes and brackets stay on their tokens, and blanks outside them only separate. Operators
  // take two characters where they form a pair, so "<<<" gives "<<" and then "<".
  const Case cases[] = {
      {"NAME>=5 AND [my name]=\"x y\"", {"NAME", ">=", "5", "AND", "[my name]", "=", "\"x y\""}},
      {"  \t\r\n", {}},
      {"", {}},
      {"a<>b==c=<d", {"a", "<>", "b", "==", "c", "=<", "d"}},
      {"f(x,y)", {"f", "(", "x", ",", "y", ")"}},
      {"<<<", {"<<", "<"}},
      {"\"open to the end", {"\"open to the end"}},
      {"[open to the end", {"[open to the end"}},
      {"ab\"c d\"", {"ab\"c", "d\""}},  // a quote inside a word is part of it
      {"a\x01"
       "b",
       {"a", "\x01", "b"}},  // a character that is not printable stands alone
      {"x\t\ny", {"x", "y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(scanned(c.text), c.tokens);
  }
}

TEST(TokenScanner, RaisesAtTheEndAndRewindsToTheFirstToken) {
  token_scanner scanner;
  token_scanner_init(scanner, counted_string("  a = b  "));
  // Init has already skipped the two leading blanks.
  EXPECT_EQ(scanner.position, 2);
  EXPECT_EQ(token_scanner_next(scanner).view(), "a");
  EXPECT_EQ(token_scanner_next(scanner).view(), "=");
  EXPECT_EQ(token_scanner_next(scanner).view(), "b");
  // Blanks after the last token are skipped with it, so has_more does not promise a token that is
  // not there.
  EXPECT_EQ(scanner.position, scanner.text.length());
  try {
    (void)token_scanner_next(scanner);
    FAIL() << "no failure";
  } catch (const db_exception& error) {
    EXPECT_EQ(error.code, kErrorTextIncomplete);
  }
  token_scanner_rewind(scanner);
  EXPECT_EQ(token_scanner_next(scanner).view(), "a");
}

}  // namespace
}  // namespace tamrix
