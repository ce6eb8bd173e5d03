/*
 * Checks the query language for record fields in two stages: compiling a text against a field
 * layout, then evaluating the result on records. A compile problem is kept in the query's failed
 * flag and error text, while a bad constant raises db_exception during evaluation. The fixture
 * builds a few records, some of whose texts lie in a record file that the evaluation context
 * points to, and turns a query into a string with one digit per record. Further tests cover the
 * parts underneath: splitting attribute text, storing records cut to an older width, scanning
 * words and matching patterns.
 */
#include "dbengine/query/field_query.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "dbengine/query/record_view.h"
#include "dbengine/query/text_pattern.h"
#include "dbengine/tests/index_test_support.h"
#include "dbengine/tests/query_records.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"

namespace tamrix {
namespace {

using testing::setField;
using testing::setLink;
using testing::TableRecordFile;

using testing::layout400;

// Holds std::string copies of the compiler's texts, so a result can be used after the local
// field_query in compile() is gone.
struct CompiledQuery {
  bool ok;
  std::string text;
  std::string error;
};

// acceptAny decides what an unknown field name does: true lets it compile, to be looked up as a
// custom attribute later, and false makes it a compile error.
CompiledQuery compile(const std::string& text, bool acceptAny, const field_layout& layout = layout400()) {
  field_query query;
  field_query_compile(query, layout, counted_string(text), acceptAny);
  return {query.failed == 0, std::string(query.compiled.view()), std::string(query.error.view())};
}

using testing::messageOf;

// A few records as a user would store them, with the answers a reader gives
// each query by looking at them.
struct Record {
  const char* name;
  const char* type;
  const char* freq;
  const char* start;
  int32_t obs;
  const char* format;
  const char* idspec;
  const char* description;
  const char* remarks;
  const char* attributes;
};

// The position of a record here is its digit in the expected answers: "0100" means that us_gdp
// alone satisfies the query. Adding or reordering records changes the expected strings of the
// tests that use them.
const Record kRecords[] = {
    {"gdp_us", "series", "q", "1990Q1", 44, "abc", "quarterly totals", "Inflation outlook", "the outlook",
     "[Region] Europe\t[Source Code] X1\t"},
    {"us_gdp", "series", "a", "1985", 16, "xyz", "", "Inflation forecast for the US", "",
     "[Region] America\t"},
    {"cpi", "alpha", "m", "1995M1", 60, "abc", "the index", "", "then", ""},
    {"the", "matrix", ".", ".", 0, "", "", "", "", "[region] europe\t"},
};

// Builds the records of kRecords as views under layout 400. The linked texts go through file_, so
// file_ must live as long as the views are evaluated, and context_ keeps a plain pointer to it.
class FieldQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const Record& r : kRecords) {
      auto view = std::make_unique<record_view>(layout400());
      setField(*view, "name", r.name);
      setField(*view, "type", r.type);
      // A "." leaves the frequency unwritten, so the last record is evaluated with what a new view
      // holds. It still counts as different from q: "freq <> q" answers 0111.
      if (std::string(r.freq) != ".") setField(*view, "freq", r.freq);
      setField(*view, "start", r.start);
      setField(*view, "obs", std::to_string(r.obs));
      // The quotes keep a text with blanks whole. Without them "quarterly totals" would end at its
      // first blank, and the queries for "totals" would find nothing.
      setField(*view, "format", std::string("\"") + r.format + "\"");
      setField(*view, "idspec", std::string("\"") + r.idspec + "\"");
      setLink(*view, file_, "description", r.description);
      setLink(*view, file_, "remarks", r.remarks);
      // Custom attributes such as region have no row of their own in the layout; they are entries
      // inside the text linked from label.
      setLink(*view, file_, "label", r.attributes);
      views_.push_back(std::move(view));
    }
    // Linked fields cannot be read without a record file in the context, so the queries on
    // description, remarks and attributes depend on this pointer.
    context_.record_file = &file_;
  }

  // "1" or "0" per record, in order.
  std::string answers(const std::string& text, bool acceptAny = true) {
    field_query query;
    field_query_compile(query, layout400(), counted_string(text), acceptAny);
    // EXPECT is used because an ASSERT needs a function that returns void. If the compile did
    // fail, the evaluation below raises the same error and ends the test.
    EXPECT_EQ(query.failed, 0) << query.error.view();
    std::string out;
    // One compiled query serves all the records in turn, so evaluating it must not leave anything
    // behind that changes the next answer.
    for (auto& view : views_) out += field_query_evaluate(query, *view, context_) ? '1' : '0';
    return out;
  }

  TableRecordFile file_;
  field_context context_;
  std::vector<std::unique_ptr<record_view>> views_;
};

TEST(FieldQueryCompiler, OperandsKeepTheirTokensAsWritten) {
  // Compiled text keeps the case of the tokens but normalises the blanks, and a combined condition
  // gets parentheses. Two conditions side by side are joined by "and": "name=x obs>=3" becomes
  // "(name = x and obs >= 3)". After a relational operator even a keyword is a constant, as in
  // "name = and".
  const struct {
    const char* query;
    bool acceptAny;
    const char* compiled;  // null: fails with `error`
    const char* error;
  } cases[] = {
      {"freq = q", false, "freq = q", nullptr},
      {"[units] matches dollar*", false, "[units] matches dollar*", nullptr},
      {"NAME MATCHES gdp* and not freq <> q", false, "(NAME MATCHES gdp* and not freq <> q)", nullptr},
      {"name=x obs>=3", false, "(name = x and obs >= 3)", nullptr},
      {"name = and", false, "name = and", nullptr},
      {"nosuch = 1", true, "nosuch = 1", nullptr},
      {"nosuch = 1", false, nullptr, "'nosuch' is not a valid field name "},
      {"[no such] = 1", false, nullptr, "'no such' is not a valid field name "},
      {"description matches ( inflation and not forecast )", true, nullptr, "expecting relational operator"},
      {"name", false, nullptr, "expecting relational operator"},
      {"name == x", false, nullptr, "expecting relational operator"},
      {"name =", false, nullptr, "expression ends unexpectedly"},
      {"name = x or", false, nullptr, "expression ends unexpectedly"},
      {"name = \"gdp", false, nullptr, "unexpected token '\"gdp'"},
      {"[name = x", false, nullptr, "unexpected token '[name = x'"},
      {"(name = x", false, nullptr, "expected ')' before 'x'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    const CompiledQuery r = compile(c.query, c.acceptAny);
    // A null compiled text marks a case that must fail, and error is then compared instead;
    // exactly one of the two is set in each row.
    if (c.compiled != nullptr) {
      EXPECT_TRUE(r.ok) << r.error;
      EXPECT_EQ(r.text, c.compiled);
    } else {
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.error, c.error);
    }
  }
}

TEST_F(FieldQueries, EachOperatorAndFieldTypeAgreesWithTheRecords) {
  // "and" binds tighter than "or". For "type = series and not freq = q or obs = 0" the first
  // record fails on its frequency and has obs 44, the second passes as a yearly series, the third
  // is an alpha with obs 60, and the fourth passes on obs 0 alone, giving 0101. Grouping the "or"
  // first would lose the fourth. An unquoted attribute constant ignores case while a quoted one
  // respects it, and a missing attribute compares as empty text, so nosuch = "" holds everywhere.
  const struct {
    const char* query;
    const char* answers;
  } cases[] = {
      // key field
      {"name = GDP_US", "1000"},
      {"name < d", "0010"},
      {"name >= us_gdp", "0100"},
      {"name <> cpi", "1101"},
      {"name matches gdp*", "1000"},
      {"[name] matches *gdp", "0100"},
      {"name matches the", "0001"},
      // object type, frequency, date, integer
      {"type = series", "1100"},
      {"type <> series", "0011"},
      {"freq = q", "1000"},
      {"freq <> q", "0111"},
      {"start < 1990", "0101"},
      {"start >= 1990Q1", "1010"},
      {"start > 1995", "0000"},  // 1995M1 starts on the same day as 1995
      {"start >= 1995", "0010"},
      {"obs > 20", "1010"},
      {"obs <= 16", "0101"},
      {"obs = 60garbage", "0010"},
      // blank-padded texts
      {"format = abc", "1010"},
      {"format matches x*", "0100"},
      {"idspec matches totals", "1000"},
      {"idspec matches the", "0010"},
      // linked texts pass over stop words
      {"description matches inflation", "1100"},
      {"description matches \"inflation and not forecast\"", "1000"},
      {"description matches \"for*\"", "0100"},
      {"remarks matches the", "0000"},
      {"remarks matches then", "0000"},
      {"remarks matches outlook", "1000"},
      // custom attributes
      {"region = europe", "1001"},
      {"Region = \"europe\"", "0001"},
      {"region = \"Europe\"", "1000"},
      {"region > b", "1001"},
      {"region matches eur*", "1001"},
      {"[source code] = x1", "1000"},
      {"nosuch = \"\"", "1111"},
      // combinations
      {"name matches gdp* and freq = q", "1000"},
      {"type = series and not freq = q or obs = 0", "0101"},
      {"(freq = q or freq = m) and not region = europe", "0010"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(answers(c.query), c.answers);
  }
}

TEST_F(FieldQueries, AFalseFirstOperandOfAndIsNotEvaluatedFurther) {
  // The second operands would raise a bad constant if they were evaluated.
  EXPECT_EQ(answers("obs = 999 and obs > x"), "0000");
  // "or" stops early too: obs is at least 0 in each record, so the bad constant x is not reached.
  EXPECT_EQ(answers("obs >= 0 or obs > x"), "1111");
  // The group is true without its second operand, "not" turns it false, and that result makes the
  // outer "and" skip the last comparison. Skipping therefore has to follow the result of the whole
  // group.
  EXPECT_EQ(answers("not (obs >= 0 or obs > x) and obs > x"), "0000");
  // A skipped group whose constant is itself a parenthesis is skipped whole.
  EXPECT_EQ(answers("(obs = 999 and (name = ) or obs > x)) or obs = 16"), "0100");
}

// Constants are converted to the field's type during evaluation, so these queries compile and fail
// later. Even a well-formed constant is refused when the type cannot be parsed from text, as for
// the link in description and the user id in owner.
TEST_F(FieldQueries, BadConstantsAndOperatorsRaiseSyntaxErrors) {
  const struct {
    const char* query;
    const char* message;
  } cases[] = {
      {"obs > x", "syntax error: bad field constant 'x'"},
      {"obs matches 1*", "syntax error: 'matches' operator not supported on field"},
      {"description = x", "syntax error: bad field constant 'x'"},
      {"owner = 0", "syntax error: bad field constant '0'"},
      {"start = 1990Q5", "syntax error: bad field constant '1990Q5'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    field_query query;
    field_query_compile(query, layout400(), counted_string(c.query), false);
    // ASSERT stops here on a compile failure, because evaluation would then raise a different
    // error and hide the cause.
    ASSERT_EQ(query.failed, 0);
    try {
      (void)field_query_evaluate(query, *views_[0], context_);
      // ADD_FAILURE lets the loop go on to the remaining queries, where FAIL would return from the
      // test.
      ADD_FAILURE() << "no error";
    } catch (const db_exception& e) {
      EXPECT_EQ(e.code, 900);
      EXPECT_EQ(messageOf(e), c.message);
    }
  }
}

TEST(FieldQueryEvaluation, AFieldMissingFromAnOlderRecordRaises401) {
  // A version-200 record (152 bytes) read under the layout that adds idspec.
  const field_layout& layout = *field_layout_for_version(300);
  // The record ends where idspec begins: under layout 300 format takes bytes 148 to 151. Compiling
  // knows just the layout, so the absence of the field can show only when this record is
  // evaluated.
  record_view view(layout, 152);
  field_query query;
  field_query_compile(query, layout, counted_string("idspec = x"), false);
  ASSERT_EQ(query.failed, 0);
  try {
    (void)field_query_evaluate(query, view, field_context{});
    ADD_FAILURE() << "no error";
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, 401);
    EXPECT_EQ(messageOf(e), "this database does not contain field 'idspec'");
  }
  // A record cut inside a field does not have that field either.
  record_view cut(layout, 150);
  // At 150 bytes the record still holds convert_hilo, which ends before offset 148, but has two of
  // the four bytes of format. A field counts as present when its last byte is inside the record.
  EXPECT_TRUE(record_view_has_field(cut, layout.find(counted_string("convert_hilo"))));
  EXPECT_FALSE(record_view_has_field(cut, layout.find(counted_string("format"))));
}

TEST(FieldQueryEvaluation, FailedAndEmptyQueries) {
  record_view view(layout400());
  field_query empty;
  // A text of blanks compiles without error to a query with no condition, which is true even for
  // an untouched record.
  field_query_compile(empty, layout400(), counted_string("  "), false);
  EXPECT_EQ(empty.failed, 0);
  EXPECT_TRUE(field_query_evaluate(empty, view, field_context{}));

  field_query bad;
  // A failed compile does not raise by itself. The query keeps the error, and evaluating it raises
  // that text with "syntax error: " in front.
  field_query_compile(bad, layout400(), counted_string("name = x and"), false);
  ASSERT_EQ(bad.failed, 1);
  try {
    (void)field_query_evaluate(bad, view, field_context{});
    ADD_FAILURE() << "no error";
  } catch (const db_exception& e) {
    EXPECT_EQ(messageOf(e), "syntax error: expression ends unexpectedly");
  }
}

TEST(RecordAttributes, EntriesSplitAtTabsFollowedByBrackets) {
  // A tab ends an entry when a bracket or the end of the text follows it; other tabs and brackets
  // belong to the value. In "[A] one\ttwo\t[B]\t" the first tab stays in the value of A and the
  // second opens B. Text before the first entry is dropped, and a name without its closing bracket
  // runs to the end with an empty value.
  const struct {
    const char* text;
    std::vector<std::pair<std::string, std::string>> entries;
  } cases[] = {
      {"[A] x\t[B] y\t", {{"A", "x"}, {"B", "y"}}},
      {"[Remarks] see [1] and [2]\t", {{"Remarks", "see [1] and [2]"}}},
      {"[A] one\ttwo\t[B]\t", {{"A", "one\ttwo"}, {"B", ""}}},
      {"[A] x\t\t", {{"A", "x\t"}}},
      {"plain remarks", {}},
      {"lead\t[A] x", {{"A", "x"}}},
      {"[unclosed", {{"unclosed", ""}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::pair<std::string, std::string>> got;
    for (const attribute_entry& e : attribute_text_entries(c.text)) got.emplace_back(e.name, e.value);
    EXPECT_EQ(got, c.entries);
  }
}

TEST(RecordView, ReadsAndWritesTheFieldsAnOlderRecordHas) {
  const field_layout& layout = *field_layout_for_version(300);
  record_view view(layout, 152);
  setField(view, "name", "gdp");
  setField(view, "obs", "12");
  // Setting a field marks the view as modified, and a completed write clears the mark again.
  EXPECT_EQ(view.modified, 1);
  ram_file file(counted_string("record"), 0);
  record_view_write(view, file);
  // The file receives the 152 bytes the record has, although layout 300 describes 184.
  EXPECT_EQ(file.length(), 152);
  EXPECT_EQ(view.modified, 0);

  // Writing leaves the position at the end of the file, so it must go back before the record can
  // be read.
  file.seek(0);
  record_view back(layout, 152);
  record_view_read(back, file);
  EXPECT_EQ(std::string(record_view_name_text(back, field_context{}).view()), "gdp");
  int32_t obs = 0;
  // The value points at the local obs, and record_view_get puts the field's four bytes there; obs
  // must outlive the value.
  field_value value{fieldtype::kInteger, reinterpret_cast<uint8_t*>(&obs)};
  record_view_get(back, layout.find(counted_string("obs")), value);
  EXPECT_EQ(obs, 12);
  EXPECT_FALSE(file.has_more());
}

// The record file decodes a header from its checked bytes at once; what it
// gives must be what the field-by-field write stored, for every layout and
// for records of older versions that end inside the layout.
TEST(RecordView, StoredBytesDecodeAsTheFieldByFieldWriteStoredThem) {
  for (const int32_t version : {100, 200, 300, 400}) {
    const field_layout& layout = *field_layout_for_version(version);
    const int32_t full = layout.record_width();
    // The widths cover a complete record, one that lacks its last byte, one that ends two bytes
    // into row 3, and one that holds row 0 alone.
    for (const int32_t width : {full, full - 1, layout.offset(3) + 2, layout.offset(1)}) {
      SCOPED_TRACE(::testing::Message() << "version " << version << ", " << width << " bytes");
      record_view view(layout, width);
      auto* bytes = static_cast<uint8_t*>(shared_buffer_element_at(view.bytes, 0));
      // Bytes that differ from their neighbours, so that a field read from
      // the wrong place or in the wrong order shows.
      for (int32_t i = 0; i < width; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
      ram_file stored(counted_string("record"), 0);
      record_view_write(view, stored);
      EXPECT_EQ(record_view_stored_width(view), stored.length());
      // The span views the memory of stored without copying it, so stored must not be written to
      // while written is in use.
      const std::span<const uint8_t> written(reinterpret_cast<const uint8_t*>(stored.data()),
                                             static_cast<size_t>(stored.length()));

      record_view back(layout, width);
      // Set beforehand so that the check below can tell that reading clears the mark.
      back.modified = 1;
      ASSERT_TRUE(record_view_read_bytes(back, written));
      EXPECT_EQ(back.modified, 0);
      const auto* got = static_cast<const uint8_t*>(shared_buffer_element(back.bytes, 0));
      // The loop ends at the stored length, not at width, so that only bytes that were really
      // written are compared.
      for (int32_t i = 0; i < stored.length(); ++i) ASSERT_EQ(got[i], bytes[i]) << "byte " << i;

      stored.seek(0);
      record_view streamed(layout, width);
      record_view_read(streamed, stored);
      EXPECT_FALSE(stored.has_more());
      const auto* viaStream = static_cast<const uint8_t*>(shared_buffer_element(streamed.bytes, 0));
      for (int32_t i = 0; i < stored.length(); ++i) ASSERT_EQ(viaStream[i], bytes[i]) << "byte " << i;

      // size() is unsigned, so taking one from an empty span would wrap to a huge count for
      // first().
      if (written.empty()) continue;
      record_view shortRead(layout, width);
      // Input one byte short must be refused, not decoded in part.
      EXPECT_FALSE(record_view_read_bytes(shortRead, written.first(written.size() - 1)));
    }
  }
}

TEST(TextPatterns, WordsAreLowerCasedAndStopWordsPassedOver) {
  const counted_string text("It's the GDP_US $rate, of-course AND 2nd");
  // A new scanner starts at the beginning of the text for each call, so the two runs below do not
  // affect each other.
  const auto words = [&text](bool skip) {
    word_scanner scanner;
    word_scanner_init(scanner, text, skip);
    std::vector<std::string> out;
    counted_string word;
    while (word_scanner_next(scanner, word)) out.emplace_back(word.view());
    return out;
  };
  // Apostrophe, underscore and dollar sign are part of a word, while comma and hyphen separate
  // words: "of-course" gives "of" and "course", and skipping stop words then leaves "course".
  EXPECT_EQ(words(false),
            (std::vector<std::string>{"it's", "the", "gdp_us", "$rate", "of", "course", "and", "2nd"}));
  EXPECT_EQ(words(true), (std::vector<std::string>{"it's", "gdp_us", "$rate", "course", "2nd"}));
  const char* stops[] = {"a",      "an",   "and", "any",  "are",  "as",  "be",   "between", "by",    "for",
                         "from",   "if",   "in",  "is",   "it",   "not", "must", "of",      "on",    "or",
                         "should", "that", "the", "then", "this", "to",  "with", "when",    "where", "while"};
  for (const char* w : stops) EXPECT_TRUE(is_stop_word(w)) << w;
  // The test wants an exact lower-case word: "The" is no stop word here, so a caller must lower
  // the case first, as the scanner does.
  for (const char* w : {"The", "thee", "", "whiles", "at"}) EXPECT_FALSE(is_stop_word(w)) << w;
}

TEST(TextPatterns, PatternsCombineWordTests) {
  // Quotes enclose a whole expression of word tests, and a missing closing quote is tolerated. A
  // pattern that is itself a skipped stop word finds nothing even where the text has it. With
  // whole set, a match on a later word is not enough: "*growth" fails on "GDP growth". An empty
  // pattern matches nothing, unlike an empty query.
  const struct {
    const char* pattern;
    const char* text;
    bool skip;
    bool whole;
    bool matches;
  } cases[] = {
      {"\"inflation and not forecast\"", "Inflation outlook", true, false, true},
      {"\"inflation and not forecast\"", "Inflation forecast", true, false, false},
      {"\"gdp or cpi\"", "the CPI index", true, false, true},
      {"\"unclosed quote", "unclosed quote", true, false, true},
      {"g?p", "GDP growth", false, false, true},
      {"the", "the end", true, false, false},
      {"the", "the end", false, false, true},
      {"gdp*", "GDP growth", false, true, true},
      {"*growth", "GDP growth", false, true, false},
      {"(", "anything", false, false, false},
      {"", "anything", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    text_pattern pattern;
    text_pattern_init(pattern, counted_string(c.pattern), c.skip, c.whole);
    EXPECT_EQ(text_pattern_match(pattern, counted_string(c.text)), c.matches);
  }
  text_pattern bad;
  // A pattern that cannot be parsed sets failed and error instead of raising, and the message
  // names the last token read.
  text_pattern_init(bad, counted_string("(a"), false, false);
  EXPECT_EQ(bad.failed, 1);
  EXPECT_EQ(std::string(bad.error.view()), "expected ')' before 'a'");
}

}  // namespace
}  // namespace tamrix
