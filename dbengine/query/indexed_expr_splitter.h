#pragma once
// Splitting a query before it is run: into an indexed part, which names
// only fields that have index files (or that a driver's source can search)
// and is answered as a list of record ids, and a rest part, tested on each
// record of that list. For every record the query holds exactly when both
// parts hold; an empty part holds for every record.
//
// Both parts are in the compiled form of the query language and are read
// again by the record-id interpreters and the field-query compiler. Splits
// can repeat parts of the query (an "or" of a part with a rest repeats its
// indexed part in the rest), so the parts are limited: a split that would
// nest parentheses deeper than the language reads back, or grow beyond
// kSplitPartLimit bytes, fails with "expression too complex (stack depth
// exceeded)". Parts are built as shared trees of text pieces, so that
// repeating a part costs nothing until the text is taken.

#include <cstdint>
#include <memory>
#include <string>

#include "dbengine/query/bool_expr.h"
#include "dbengine/query/index_registry.h"
#include "runtime/common/counted_string.h"

namespace tamrix {

// The most text the two parts of a split may hold together.
inline constexpr int64_t kSplitPartLimit = int64_t{1} << 22;

// A piece of a split part: a text, or pieces joined by fixed words.
struct split_text;

// The splitting rules over operands "name op constant". Subclasses say
// which names are fields and which fields are indexed.
class base_indexed_expr_splitter : public bool_expr_parser {
 public:
  explicit base_indexed_expr_splitter(const counted_string& query);

  // The two parts after a successful parse.
  [[nodiscard]] counted_string split_indexed_part() const;
  [[nodiscard]] counted_string split_rest_part() const;

 protected:
  // The name is a field a query may name (brackets already removed).
  [[nodiscard]] virtual bool is_valid_field(const counted_string& name) = 0;
  [[nodiscard]] virtual bool is_indexed_field(const counted_string& name) = 0;

  [[nodiscard]] bool parse_operand() override;
  [[nodiscard]] bool combine_or() override;
  [[nodiscard]] bool combine_and() override;
  [[nodiscard]] bool combine_not() override;
  [[nodiscard]] bool uses_and_not() const override { return true; }
  [[nodiscard]] bool combine_and_not() override;

 public:
  // The two parts of an entry; null stands for the empty part.
  struct Pair {
    std::shared_ptr<const split_text> indexed;
    std::shared_ptr<const split_text> rest;
  };

 private:
  [[nodiscard]] bool finish(const Pair& result);

  Pair stack_[kBoolExprMaxDepth];
};

// The native server's splitter: indexed fields are those the index
// registry gives a number. With `accept_any_name` a name that is not a
// layout field is a custom attribute, never indexed.
class indexed_expr_splitter : public base_indexed_expr_splitter {
 public:
  indexed_expr_splitter(const index_registry& registry, const counted_string& query, bool accept_any_name);

 protected:
  [[nodiscard]] bool is_valid_field(const counted_string& name) override;
  [[nodiscard]] bool is_indexed_field(const counted_string& name) override;

 private:
  const index_registry& registry_;
  bool acceptAnyName_;
};

// A driver's splitter: valid fields are those of the field-name registry
// (new custom names too with `accept_new_name`), indexed fields those of
// a list of searchable names separated by "|". An entry may end in "+", a
// marker that is not part of the name.
class indexed_word_expr_splitter : public base_indexed_expr_splitter {
 public:
  indexed_word_expr_splitter(const counted_string& searchable_names, const counted_string& query,
                             bool accept_new_name);

  // The 0-based position of the name among the entries (letters compared
  // without case), or -1; `marked` says whether that entry ends in "+".
  [[nodiscard]] int32_t indexed_word_lookup(const counted_string& name, bool& marked) const;
  [[nodiscard]] int32_t name_count() const { return nameCount_; }

 protected:
  [[nodiscard]] bool is_valid_field(const counted_string& name) override;
  [[nodiscard]] bool is_indexed_field(const counted_string& name) override;

 private:
  counted_string names_;
  bool acceptNewName_;
  int32_t nameCount_ = 0;
};

}  // namespace tamrix
