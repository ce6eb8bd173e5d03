#pragma once
// One entry of a keyword table of the command language: the upper-case word,
// the token a lookup answers and the id it passes out. Every vocabulary
// (command words, statement words, @-functions, members, object-type words,
// each object class's view and procedure words) is a constant array of
// these, ended by a record whose text is null. The tables are filled before
// the program's main routine and never written afterwards, so any thread may
// read them.

#include <cstdint>
#include <string_view>

namespace tamrix {

struct KeywordRecord {
  const char* text;  // upper case; null in the end record
  int32_t token;     // what a lookup answers
  int32_t id;        // what a lookup passes out

  // An entry with one value: token and id both (command words, view and
  // procedure words of a class).
  constexpr KeywordRecord(const char* word, int32_t value) : text(word), token(value), id(value) {}
  constexpr KeywordRecord(const char* word, int32_t tokenValue, int32_t idValue)
      : text(word), token(tokenValue), id(idValue) {}
  static constexpr KeywordRecord withTokenAndId(const char* word, int32_t tokenValue, int32_t idValue) {
    return {word, tokenValue, idValue};
  }
};

// The longest word of any table but the command words ("@FILLEDROWVECTOR",
// "@GETMAINDIAGONAL"); keyword lookups refuse longer words.
inline constexpr int32_t kLongestKeyword = 16;

// The end of the command-word, expression, statement, object-type and member
// tables: a lookup that reaches it answers 0, not found.
inline constexpr KeywordRecord kKeywordTableEnd{nullptr, 0, 0};
// The end of the view and procedure tables of an object class: a lookup that
// reaches it answers -1, a word the class does not have.
inline constexpr KeywordRecord kClassTableEnd{nullptr, -1, -1};
// The first procedure number of a class's view and procedure table: the
// numbers below it are views.
inline constexpr int32_t kFirstProcedureCode = 200;

// Tokens of the parser and answers of the lookups that the tables carry.
namespace keyword_token {
inline constexpr int32_t kDeclaration = 258;          // declaration word; id an object-type id 1401-1429
inline constexpr int32_t kScalarMember = 263;         // member that may take an argument list
inline constexpr int32_t kMatrixMember = 264;         // member without an argument list
inline constexpr int32_t kMemberWithArguments = 265;  // member that requires an argument list
inline constexpr int32_t kOr = 275;
inline constexpr int32_t kAnd = 276;
inline constexpr int32_t kNot = 277;
inline constexpr int32_t kProcedure = 278;  // statement procedure; id 600-630
inline constexpr int32_t kCall = 281;
inline constexpr int32_t kFor = 282;
inline constexpr int32_t kIf = 283;
inline constexpr int32_t kStep = 284;
inline constexpr int32_t kFlowWord = 285;  // ELSE, ENDIF, NEXT told apart by the id
inline constexpr int32_t kThen = 286;
inline constexpr int32_t kTo = 287;
inline constexpr int32_t kWhile = 289;
inline constexpr int32_t kFunction = 293;         // @-function followed by an argument list
inline constexpr int32_t kOperandFunction = 294;  // @-function that is an operand by itself
inline constexpr int32_t kCommandWord = 2000;     // a word of the command-word table
}  // namespace keyword_token

// The token of the word in the table, compared exactly after upper-casing,
// the first match winning; the end record's token (0, or -1 in a class's
// view and procedure table) when the table lacks it, and then `id` gets the
// end record's id. A word of more than 16 characters answers 0 and leaves
// `id` alone. `id` may be null.
int32_t lookupKeyword(const KeywordRecord* table, std::string_view word, int32_t* id);

}  // namespace tamrix
