/*
 * Checks the text form of record fields: writing a list of fields into a bounded buffer,
 * validating such a list, and applying assignment lists under an access level. The fixture fills
 * one record with plain fields and with longer texts linked through a record file, and context_
 * carries that file into the calls. Errors are compared by their full message, so a change of
 * wording in the library shows up here. Records of an older, narrower layout stand beside the
 * current one to test fields that a database may lack.
 */
#include "dbengine/query/field_lists.h"

#include <gtest/gtest.h>

#include <string>

#include "dbengine/tests/index_test_support.h"
#include "dbengine/tests/query_records.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"

namespace tamrix {
namespace {

using testing::setField;
using testing::setLink;
using testing::TableRecordFile;

using testing::layout400;

using testing::messageOf;

using testing::messageRaised;

class FieldLists : public ::testing::Test {
 protected:
  void SetUp() override {
    setField(view_, "name", "gdp");
    setField(view_, "freq", "q");
    setField(view_, "obs", "12");
    setLink(view_, file_, "description", "Gross, domestic");
    setLink(view_, file_, "source", "say \"hi\", ok");
    setLink(view_, file_, "units", "say \"hi\"");
    // The label holds custom attributes as a bracketed name, a value and a tab. Region can then be
    // listed like a field, while Base has an empty value.
    setLink(view_, file_, "label", "[Region] Europe\t[Base] \t");
    context_.record_file = &file_;
  }

  struct Formatted {
    bool overflow;
    std::string text;
  };
  Formatted format(const char* list, const char* separator, int32_t flags, int32_t capacity = 200) {
    char buffer[256];
    // The filler makes sure that a NUL found at buffer[length] was written by the call. The buffer
    // is larger than the default capacity of 200.
    std::memset(buffer, '#', sizeof buffer);
    int32_t length = -1;
    const bool overflow = format_field_list(view_, counted_string(list), counted_string(separator), flags,
                                            buffer, capacity, context_, length);
    if (!overflow) {
      EXPECT_EQ(buffer[length], '\0');
    }
    // After an overflow length still counts the characters kept, so the partial text can be
    // compared too.
    return {overflow, std::string(buffer, static_cast<size_t>(length))};
  }

  TableRecordFile file_;
  field_context context_;
  record_view view_{layout400()};
};

TEST_F(FieldLists, ValuesAreWrittenWithSeparatorsPrefixesAndQuotes) {
  // Flag 1 puts the name before each value, and flag 4, included in 5, drops empty items. A value
  // is quoted when it contains the separator, with inner quotes doubled; quotes alone do not cause
  // it, as "units" shows. An empty value is written as "" when the separator is a space, since it
  // would otherwise vanish between blanks. An unknown name counts as empty here and raises no
  // error.
  const struct {
    const char* list;
    const char* separator;
    int32_t flags;
    const char* text;
  } cases[] = {
      {"name, freq", ", ", 1, "name: gdp, freq: Q"},
      {"[name], obs", "|", 1, "[name]: gdp|obs: 12"},
      {"description", ", ", 0, "\"Gross, domestic\""},
      {"description", "|", 0, "Gross, domestic"},
      {"source", ", ", 0, "\"say \"\"hi\"\", ok\""},
      {"units", ", ", 0, "say \"hi\""},
      {"name,,freq", ", ", 0, "gdp, , Q"},
      {"name, remarks, freq", ", ", 0, "gdp, , Q"},
      {"name, remarks, freq", " ", 0, "gdp \"\" Q"},
      {"name, remarks, freq", "|", 0, "gdp||Q"},
      {"name, remarks, last_write, base, freq", ", ", 5, "name: gdp, freq: Q"},
      {"region, name", "; ", 0, "Europe; gdp"},
      {"nosuch", " ", 0, "\"\""},
      {"", ", ", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    const Formatted f = format(c.list, c.separator, c.flags);
    EXPECT_FALSE(f.overflow);
    EXPECT_EQ(f.text, c.text);
  }
}

TEST_F(FieldLists, OutputStopsAtThePieceThatDoesNotFit) {
  // "gdp, Q" needs 6 characters and its NUL.
  const struct {
    int32_t capacity;
    bool overflow;
    const char* text;
  } cases[] = {
      {7, false, "gdp, Q"}, {6, true, "gdp, Q"}, {5, true, "gdp, "}, {4, true, "gdp"}, {0, true, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capacity);
    const Formatted f = format("name, freq", ", ", 0, c.capacity);
    EXPECT_EQ(f.overflow, c.overflow);
    EXPECT_EQ(f.text, c.text);
  }
  // A value too long for the room left is overflow, never an empty item.
  const Formatted f = format("name, description", ", ", 0, 12);
  EXPECT_TRUE(f.overflow);
  EXPECT_EQ(f.text, "gdp, ");
}

TEST_F(FieldLists, ListErrors) {
  // This layout has no idspec field. Formatting it raises an error unless flag 4 is given, which
  // passes over the missing field.
  record_view older(*field_layout_for_version(300), 152);
  char buffer[64];
  int32_t length = 0;
  const auto formatOlder = [&](const char* list, int32_t flags) {
    return messageRaised([&] {
      (void)format_field_list(older, counted_string(list), counted_string(","), flags, buffer, 64, context_,
                              length);
    });
  };
  EXPECT_EQ(formatOlder("name, idspec", 0), "this database does not contain field 'idspec'");
  EXPECT_EQ(formatOlder("name, idspec", 4), "");
  EXPECT_EQ(messageRaised([&] { (void)format("name type", ", ", 0); }),
            "syntax error: expected ',' in field list");

  // The same layout is checked at two record widths: idspec is accepted at 224 and missing at 184,
  // so a field counts as present only if the record is wide enough. Accepting unknown names does
  // not excuse a known field that is missing. Empty items pass, but a bracketed name does not,
  // although formatting takes one.
  const struct {
    const char* list;
    int32_t width;
    bool acceptUnknown;
    const char* message;
  } checks[] = {
      {"name, type, freq, start, end", 224, false, ""},
      {"name,,idspec", 224, false, ""},
      {"idspec", 184, false, "this database does not contain field 'idspec'"},
      {"nosuch", 224, false, "'nosuch' is not a valid field name"},
      {"nosuch, region", 224, true, ""},
      {"idspec", 184, true, "this database does not contain field 'idspec'"},
      {"[name]", 224, false, "'[name]' is not a valid field name"},
      {"name type", 224, false, "syntax error: expected ',' in field list"},
  };
  for (const auto& c : checks) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(messageRaised(
                  [&] { check_field_list(layout400(), counted_string(c.list), c.width, c.acceptUnknown); }),
              c.message);
  }
}

TEST_F(FieldLists, AssignmentsRespectWriteClasses) {
  // A higher level allows less: obs can be written at 0 but not at 1, owner_access at 1 but not at
  // 2, and name still at 2.
  const struct {
    const char* assignment;
    int32_t level;
    const char* message;
  } cases[] = {
      {"obs = 12", 1, "access denied to field 'obs'"},
      {"obs = 12", 0, ""},
      {"name = gdp2", 0, ""},
      {"name = gdp2", 1, ""},
      {"[name] = gdp2", 2, ""},
      {"owner_access = r+w-", 1, ""},
      {"owner_access = r+w-", 2, "access denied to field 'owner_access'"},
      {"group_access = r+", 2, "access denied to field 'group_access'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.assignment) + " at " + std::to_string(c.level));
    // A new record for each case, so that modified reflects this assignment alone.
    record_view view(layout400());
    EXPECT_EQ(messageRaised([&] { assign_fields(view, counted_string(c.assignment), c.level, context_); }),
              c.message);
    // The mark is set for refused assignments too, so it does not tell whether a value changed.
    EXPECT_EQ(view.modified, 1);
  }
  // Quotes let a constant contain a space. The name reads back in lower case and the frequency in
  // upper case.
  assign_fields(view_, counted_string("name = \"GDP two\", freq = a, obs = 7"), 0, context_);
  EXPECT_EQ(format("name, freq, obs", ",", 0).text, "gdp two,A,7");
}

TEST_F(FieldLists, AssignmentErrorsLeaveEarlierItemsApplied) {
  // The first five cases are errors of syntax or value in freq. description and owner refuse even
  // a plain constant.
  const struct {
    const char* assignment;
    const char* message;
  } cases[] = {
      {"freq = ", "syntax error: missing field constant in field assignment list"},
      {"freq", "syntax error: missing '=' in field assignment list"},
      {"freq q", "syntax error: expected '=' in field assignement list"},
      {"freq = zz", "syntax error: bad field constant 'zz'"},
      {"freq = q obs = 1", "syntax error: expected ',' in field assignment list"},
      {"description = x", "syntax error: bad field constant 'x'"},
      {"owner = 3", "syntax error: bad field constant '3'"},
      {"nosuch = 1", "'nosuch' is not a valid field name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.assignment);
    EXPECT_EQ(messageRaised([&] { assign_fields(view_, counted_string(c.assignment), 0, context_); }),
              c.message);
  }
  // Items are applied from left to right with no undo: format keeps abc although obs = x then
  // fails, and obs keeps its 12.
  EXPECT_EQ(
      messageRaised([&] { assign_fields(view_, counted_string("format = abc, obs = x"), 0, context_); }),
      "syntax error: bad field constant 'x'");
  EXPECT_EQ(format("format, obs", ",", 0).text, "abc,12");

  record_view older(*field_layout_for_version(300), 152);
  EXPECT_EQ(messageRaised([&] { assign_fields(older, counted_string("idspec = x"), 0, context_); }),
            "this database does not contain field 'idspec'");
  record_view untouched(layout400());
  // A blank list is no assignment at all, so the record is not marked as modified.
  assign_fields(untouched, counted_string("  "), 0, context_);
  EXPECT_EQ(untouched.modified, 0);
}

TEST_F(FieldLists, SecurityFieldsReadAndWriteTogether) {
  // The access masks hold two bits for each of the five letters. 0x2AA is the pair 10 five times,
  // written as "+", and 0x155 is 01 five times, written as "?". A mask of 0 gives empty text.
  const security_record security{7, 3, 0x2AA, 0x155, 0};
  record_view_set_security(view_, security);
  const security_record back = record_view_security(view_);
  EXPECT_EQ(back.owner, 7);
  EXPECT_EQ(back.group, 3);
  EXPECT_EQ(back.owner_access, 0x2AA);
  EXPECT_EQ(back.group_access, 0x155);
  EXPECT_EQ(back.other_access, 0);
  EXPECT_EQ(format("owner_access, group_access, other_access", "|", 0).text, "r+w+s+c+m+|r?w?s?c?m?|");

  int32_t user = 9;
  // The value points at user and holds no copy, so user has to outlive the call.
  const field_value value{fieldtype::kUserId, reinterpret_cast<uint8_t*>(&user)};
  EXPECT_EQ(
      messageRaised([&] { record_view_set(view_, layout400().find(counted_string("owner")), value, 2); }),
      "access denied to field 'owner'");
  EXPECT_EQ(record_view_security(view_).owner, 7);
}

TEST_F(FieldLists, CustomAttributeNamesAreBracketedWhereAQueryNeedsIt) {
  // A name needs brackets if it contains a space or an operator character, or if it is a word of
  // the query language such as Or or matches. Description is left out because a field of the
  // record already has that name.
  setLink(view_, file_, "label",
          "[Region] Europe\t[to be] x\t[Or] y\t[Description] d\t[a=b] z\t[matches] m\t[Code_2] c\t");
  EXPECT_EQ(std::string(custom_attribute_names(view_, counted_string(", "), context_).view()),
            "Region, [to be], [Or], [a=b], [matches], Code_2");
  // A record without a label gives an empty string, not an error.
  record_view bare(layout400());
  EXPECT_EQ(custom_attribute_names(bare, counted_string(","), context_).length(), 0);
}

}  // namespace
}  // namespace tamrix
