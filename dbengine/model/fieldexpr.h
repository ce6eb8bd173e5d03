#pragma once
// Attribute sets as lists of name/value pairs, as records, formats and
// database extensions exchange them. A splitter reads pairs from a source one
// group at a time; a joiner collects pairs into a target. The string forms
// are the engine's own text: name=value fields separated by a separator text,
// one group per line. A name holding the equals text or a blank is written
// in square brackets; a value that the separator, a double quote, a line end
// or an outer blank would break is written in double quotes with its own
// double quotes doubled, so the splitter gives every value back whole.

#include <cstdint>

#include "runtime/common/counted_string.h"
#include "runtime/common/string_tokenizer.h"
#include "runtime/common/text_writer.h"

namespace tamrix {

// The reader of name/value pairs from a source, one group at a time.
class fieldexpr_splitter {
 public:
  virtual ~fieldexpr_splitter() = default;
  // Back to the first pair of the current group.
  virtual void restart() = 0;
  // A pair remains in the current group.
  [[nodiscard]] virtual bool has_pair() = 0;
  // The next pair; returns the name.
  virtual counted_string next_pair(counted_string& name, counted_string& value) = 0;
  // Moves to the next group of pairs; false when there is none.
  virtual bool next_value_column() = 0;
};

// The collector of name/value pairs into a target.
class fieldexpr_joiner {
 public:
  virtual ~fieldexpr_joiner() = default;
  virtual void clear_pairs() = 0;
  virtual void add_pair(const counted_string& name, const counted_string& value) = 0;
};

// Reads the text form: a group is one line, ended by CR LF, CR or LF outside
// double quotes (the last line needs no line end).
class string_fieldexpr_splitter final : public fieldexpr_splitter {
 public:
  // Shares the text and loads its first line from `start`.
  string_fieldexpr_splitter(const counted_string& text, const counted_string& separator, int32_t start);

  void restart() override;
  [[nodiscard]] bool has_pair() override;
  // Raises 900 "syntax error: field list incomplete" for an empty field, such
  // as two separators with nothing between them or a line ending in the
  // separator. A field without "=" is a name with an empty value.
  counted_string next_pair(counted_string& name, counted_string& value) override;
  bool next_value_column() override;

 private:
  counted_string text;
  counted_string separator;
  // Where the next line starts.
  int32_t position;
  string_tokenizer line_fields;
};

// Writes the text form: pairs joined by the separator and one blank.
class string_fieldexpr_joiner final : public fieldexpr_joiner {
 public:
  // With names non-zero, each pair is written as name, equals text, value;
  // otherwise the values alone. The engine passes "=" as the equals text.
  string_fieldexpr_joiner(const counted_string& separator, const counted_string& equals, int32_t with_names);
  ~string_fieldexpr_joiner() override;
  string_fieldexpr_joiner(const string_fieldexpr_joiner&) = delete;
  string_fieldexpr_joiner& operator=(const string_fieldexpr_joiner&) = delete;

  void clear_pairs() override;
  void add_pair(const counted_string& name, const counted_string& value) override;
  // Pairs added since the last clear.
  [[nodiscard]] int32_t pair_count() const { return count; }

  // The text built so far; the joiner starts a new text afterwards.
  friend counted_string string_fieldexpr_joiner_text(string_fieldexpr_joiner& joiner);

 private:
  int32_t with_names;
  counted_string equals;
  counted_string separator;
  text_writer writer;
  int32_t count = 0;
};

counted_string string_fieldexpr_joiner_text(string_fieldexpr_joiner& joiner);

}  // namespace tamrix
