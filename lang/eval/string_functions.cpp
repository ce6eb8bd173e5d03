// The string and word-list @-functions. The text operations themselves are
// those of the counted string and the word lists; here are the argument
// forms, their defaults and the errors of each function.

#include "lang/eval/string_functions.h"
#include "lang/eval/function_support.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/matrix/vec_alpha.h"
#include "lang/eval/evaluator.h"
#include "lang/eval/node_value.h"
#include "lang/keywords/expression_keywords.h"
#include "lang/parser/parse_node.h"
#include "lang/rpn/opcodes.h"
#include "lang/rpn/rpn_text_functions.h"
#include "objects/nobject.h"
#include "objects/object_names.h"
#include "platform/text/code_page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/page_lookup.h"
#include "runtime/text/text_edit.h"
#include "runtime/text/vstring.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/pages/object_filter.h"

namespace tamrix {
namespace {

using evalfn::fail;
using evalfn::numberResult;
using evalfn::pending;

// Reads the arguments of string and word-list calls, applies the text operation and wraps the
// outcome in a NodeValue. Errors travel through the thread error: the helpers leave it set,
// handlers test pending() once their arguments are read, and an empty NodeValue then stands for
// the failed call. The argument helpers hand back an ordinary-looking value even after an error,
// so that test has to come before the values are used. registerStringFunctions binds the handlers
// to their codes; @REPLACE alone also keeps the handler it displaces, for calls that are not in
// string form.
inline constexpr int32_t kWrongArgumentCount = 2111;
inline constexpr int32_t kBadWexpandArgument = 2114;
inline constexpr int32_t kDefaultReplaceCount = 999999;

// The argument count lies within least..most; otherwise the error given for
// too few or too many.
bool countWithin(const ParseNode& n, int32_t least, int32_t most, int32_t tooFew, int32_t tooMany) {
  // The count is of argument slots, not of arguments with content: a slot may hold a null child,
  // which optionalTextArg treats as not written.
  if (n.childCount() > most) {
    fail(tooMany);
    return false;
  }
  if (n.childCount() < least) {
    fail(tooFew);
    return false;
  }
  return true;
}

// The substring and word family reports both with 2111.
bool wordFamilyCount(const ParseNode& n, int32_t least, int32_t most) {
  return countWithin(n, least, most, kWrongArgumentCount, kWrongArgumentCount);
}

// The usual counts: 215 for too few, 216 for too many.
bool plainCount(const ParseNode& n, int32_t least, int32_t most) {
  return countWithin(n, least, most, 215, 216);
}

// The text is computed before this runs, so an error raised by the text operation itself is caught
// here and its partial result is dropped.
NodeValue textResult(const vstring& s) {
  if (pending()) return {};
  return NodeValue::text(s.view());
}

NodeValue textResult(std::string_view s) {
  if (pending()) return {};
  return NodeValue::text(s);
}

vstring textArg(ParseNode& n, int32_t i) {
  // An error in the argument stays pending and some text is still returned; the caller tests
  // pending() after its last argument.
  const std::string s = n.textArgument(i, true);
  return vstring(s.c_str());
}

// An optional text argument; empty when not written.
vstring optionalTextArg(ParseNode& n, int32_t i) {
  // Both forms of absence count: an index past the last slot, and a slot whose child is null, as
  // the middle one of three may be.
  if (i >= n.childCount() || n.child(i) == nullptr) return vstring();
  return textArg(n, i);
}

// A count or position, truncated to an integer and clamped to 32 bits.
int32_t wholeArg(ParseNode& n, int32_t i, int32_t fallback) {
  // An error or NA gives the fallback, which cannot be told from a written value, so callers test
  // pending() afterwards. 2.9 becomes 2 and -2.9 becomes -2.
  const double x = n.numberArgument(i, fallback, false);
  if (pending() || isNA(x)) return fallback;
  // The limits come before the cast, since converting a double outside the int32_t range is
  // undefined. 3e9 gives 2147483647; the lower limit is one above the type's minimum, so the
  // result can be negated without overflow.
  if (x >= 2147483647.0) return 2147483647;
  if (x <= -2147483647.0) return -2147483647;
  return static_cast<int32_t>(std::trunc(x));
}

// The length "@MID" and "@WMID" take when none is written: the capacity of
// the thread's text buffer, so that the rest of the text is taken.
int32_t restOfText() { return threadBlock().scratchTextCapacity; }

// ---- substrings and words ---------------------------------------------------

// Positions and counts are in characters: a text kept as UTF-8 counts its
// code points (platform/text/code_page.h).

NodeValue leftOrRight(ParseNode& n, bool left) {
  if (!wordFamilyCount(n, 2, 2)) return {};
  const vstring s = textArg(n, 0);
  const int32_t count = wholeArg(n, 1, 0);
  if (pending()) return {};
  // Zero and negative counts end here, because the casts below are to an unsigned type: -1 would
  // turn into a huge count and take the whole text.
  if (count <= 0) return textResult(std::string_view());
  if (left) return textResult(platform::programTextSlice(s.view(), 0, static_cast<size_t>(count)));
  const size_t length = platform::programTextLength(s.view());
  const auto wanted = static_cast<size_t>(count);
  // Tested before the subtraction, which would wrap around for a count above the length. With 5
  // characters and a count of 2, the slice starts at offset 3 and takes 2.
  if (wanted >= length) return textResult(s);
  return textResult(platform::programTextSlice(s.view(), length - wanted, wanted));
}

NodeValue evaluateLeft(ParseNode& n) { return leftOrRight(n, true); }
NodeValue evaluateRight(ParseNode& n) { return leftOrRight(n, false); }

NodeValue evaluateMid(ParseNode& n) {
  if (!wordFamilyCount(n, 2, 3)) return {};
  const vstring s = textArg(n, 0);
  // A start below 1 becomes 1 and the count is not shortened for it: start -2 with count 3 gives
  // characters 1 to 3. The slice counts from 0, so start 3 is offset 2.
  const int32_t start = std::max(wholeArg(n, 1, 1), 1);
  const int32_t count = wholeArg(n, 2, restOfText());
  if (pending()) return {};
  if (count <= 0) return textResult(std::string_view());
  return textResult(
      platform::programTextSlice(s.view(), static_cast<size_t>(start - 1), static_cast<size_t>(count)));
}

NodeValue wordsAt(ParseNode& n, int32_t code) {
  if (!wordFamilyCount(n, 2, 2)) return {};
  const vstring s = textArg(n, 0);
  const int32_t count = wholeArg(n, 1, 0);
  if (pending()) return {};
  // A count of zero or less gives an empty list here and never reaches firstWords or lastWords.
  if (count <= 0) return textResult(vstring());
  // The code is the one passed by the two handlers below: 1365 takes words from the front, and any
  // other value takes them from the end.
  return textResult(code == 1365 ? s.firstWords(count) : s.lastWords(count));
}

NodeValue evaluateWordLeft(ParseNode& n) { return wordsAt(n, 1365); }
NodeValue evaluateWordRight(ParseNode& n) { return wordsAt(n, 1367); }

// Words first .. first + count - 1; nothing outside the list.
vstring wordRange(const vstring& s, int32_t first, int32_t count) {
  const int32_t total = s.countWords();
  if (first < 1 || count < 1 || first > total) return vstring();
  // The count is compared with the words that remain, not added to first: @WMID passes a very
  // large default, and a sum could overflow. With 5 words, first 4 and count 10, total - first + 1
  // is 2, so words 4 and 5 are taken.
  const int32_t taken = count > total - first + 1 ? total - first + 1 : count;
  return s.words(first, taken);
}

NodeValue evaluateWordMid(ParseNode& n) {
  if (!wordFamilyCount(n, 2, 3)) return {};
  const vstring s = textArg(n, 0);
  const int32_t first = wholeArg(n, 1, 1);
  const int32_t count = wholeArg(n, 2, restOfText());
  if (pending()) return {};
  return textResult(wordRange(s, first, count));
}

NodeValue wordAt(ParseNode& n, bool keepQuotes) {
  if (!wordFamilyCount(n, 2, 2)) return {};
  const vstring s = textArg(n, 0);
  const int32_t k = wholeArg(n, 1, 0);
  if (pending()) return {};
  // A position below 1 or past the last word gives an empty word and no error, because wordRange
  // answers it with an empty string.
  vstring word = wordRange(s, k, 1);
  if (!keepQuotes) word.unquoteDoubled();
  return textResult(word);
}

NodeValue evaluateWord(ParseNode& n) { return wordAt(n, false); }
NodeValue evaluateWordQuoted(ParseNode& n) { return wordAt(n, true); }

// Two word lists in, one word list out.
NodeValue twoLists(ParseNode& n, vstring& (vstring::*op)(const vstring&) const) {
  // The first argument is the object the operation is called on and the second its parameter, so
  // the order of the arguments matters for operations that are not symmetric.
  if (!wordFamilyCount(n, 2, 2)) return {};
  const vstring a = textArg(n, 0);
  const vstring b = textArg(n, 1);
  if (pending()) return {};
  // The operation returns a reference to a string this function does not own; the text is copied
  // into a local before anything else runs.
  const vstring result((a.*op)(b));
  return textResult(result);
}

NodeValue evaluateWordKeep(ParseNode& n) { return twoLists(n, &vstring::wordsAlsoIn); }
NodeValue evaluateWordDrop(ParseNode& n) { return twoLists(n, &vstring::wordsNotIn); }
NodeValue evaluateWordIntersect(ParseNode& n) { return twoLists(n, &vstring::intersectWords); }
NodeValue evaluateWordUnion(ParseNode& n) { return twoLists(n, &vstring::unionWords); }
NodeValue evaluateWordNotIn(ParseNode& n) { return twoLists(n, &vstring::uniqueWordsNotIn); }

NodeValue evaluateWordReplace(ParseNode& n) {
  if (!wordFamilyCount(n, 3, 3)) return {};
  const vstring s = textArg(n, 0);
  const vstring pattern = textArg(n, 1);
  const vstring replacement = textArg(n, 2);
  if (pending()) return {};
  const vstring result(s.replaceWordsByPattern(pattern, replacement));
  return textResult(result);
}

NodeValue evaluateWordSort(ParseNode& n) {
  if (!wordFamilyCount(n, 1, 2)) return {};
  const vstring s = textArg(n, 0);
  // An order that is not written reaches sortWords as an empty string, the same as one written
  // empty.
  const vstring order = optionalTextArg(n, 1);
  if (pending()) return {};
  const vstring result(s.sortWords(order));
  return textResult(result);
}

NodeValue evaluateWordDelimit(ParseNode& n) {
  if (!wordFamilyCount(n, 3, 3)) return {};
  const vstring s = textArg(n, 0);
  const vstring from = textArg(n, 1);
  const vstring to = textArg(n, 2);
  if (pending()) return {};
  const vstring result(s.changeDelimiters(from, to));
  return textResult(result);
}

NodeValue evaluateWordInterleave(ParseNode& n) {
  if (!wordFamilyCount(n, 2, 4)) return {};
  const vstring a = textArg(n, 0);
  const vstring b = textArg(n, 1);
  // A count that is not written, or that reads as NA, is 1, so by default one word of each list is
  // taken in turn.
  const int32_t countA = wholeArg(n, 2, 1);
  const int32_t countB = wholeArg(n, 3, 1);
  if (pending()) return {};
  const vstring result(a.interleaveWords(b, countA, countB));
  return textResult(result);
}

NodeValue evaluateWordCross(ParseNode& n) {
  if (!wordFamilyCount(n, 2, 3)) return {};
  const vstring a = textArg(n, 0);
  const vstring b = textArg(n, 1);
  // Optional: without a third argument crossWords receives an empty pattern.
  const vstring pattern = optionalTextArg(n, 2);
  if (pending()) return {};
  const vstring result(a.crossWords(b, pattern));
  return textResult(result);
}

NodeValue evaluateWordLookup(ParseNode& n) {
  if (!wordFamilyCount(n, 1, 2)) return {};
  const vstring patterns = textArg(n, 0);
  // The object types are optional; the lookup then receives an empty string for them.
  const vstring types = optionalTextArg(n, 1);
  if (pending()) return {};
  const vstring result(wildcardLookup(patterns, types));
  return textResult(result);
}

NodeValue evaluateWordQuery(ParseNode& n) {
  if (!wordFamilyCount(n, 1, 3)) return {};
  const vstring database = textArg(n, 0);
  // Condition and attributes are independent of each other: with a null second slot, the third is
  // still read and passed on.
  const vstring condition = optionalTextArg(n, 1);
  const vstring attributes = optionalTextArg(n, 2);
  if (pending()) return {};
  const vstring result(databaseQuery(database, condition, attributes));
  return textResult(result);
}

// ---- one-argument transforms -----------------------------------------------

// The one text argument of a transform or a measure; false after an error.
bool singleText(ParseNode& n, vstring& out) {
  // A wrong count is reported before the argument is evaluated. After a failed evaluation out has
  // still been assigned, so callers must go by the return value and not by its content.
  if (!plainCount(n, 1, 1)) return false;
  out = textArg(n, 0);
  return !pending();
}

// The callable receives the local text by mutable reference. It may edit it in place and return
// it, or return a different string, as the trimming copies do; in both cases the result is copied
// before s goes out of scope.
template <typename Transform>
NodeValue transformed(ParseNode& n, Transform transform) {
  vstring s;
  if (!singleText(n, s)) return {};
  const vstring result(transform(s));
  return textResult(result);
}

NodeValue evaluateStripParens(ParseNode& n) {
  return transformed(n, [](vstring& s) -> vstring& { return s.stripOuterParens(); });
}
NodeValue evaluateStripQuotes(ParseNode& n) {
  return transformed(n, [](vstring& s) -> vstring& { return s.unquoteDoubled(); });
}
NodeValue evaluateAddQuotes(ParseNode& n) {
  return transformed(n, [](vstring& s) -> vstring& { return s.quoteDoubled(); });
}
NodeValue evaluateWordUnique(ParseNode& n) {
  return transformed(n, [](vstring& s) -> vstring& { return s.uniqueWords(); });
}
NodeValue evaluateWordDirectory(ParseNode& n) {
  return transformed(n, [](vstring& s) -> vstring& { return s.listFiles(); });
}
NodeValue evaluateTrimLeft(ParseNode& n) {
  return transformed(n, [](vstring& s) -> vstring& { return trimLeftCopy(s); });
}
NodeValue evaluateTrimRight(ParseNode& n) {
  return transformed(n, [](vstring& s) -> vstring& { return trimRightCopy(s); });
}
NodeValue evaluateTrim(ParseNode& n) {
  return transformed(n, [](vstring& s) -> vstring& { return trimmedCopy(s); });
}
NodeValue evaluateUpper(ParseNode& n) {
  // Goes through the platform's case conversion, which returns its own text, and so does not use
  // transformed, whose callable must return a vstring reference.
  vstring s;
  if (!singleText(n, s)) return {};
  return textResult(platform::programTextUpperCase(s.view()));
}
NodeValue evaluateLower(ParseNode& n) {
  vstring s;
  if (!singleText(n, s)) return {};
  return textResult(platform::programTextLowerCase(s.view()));
}

// The text trimmed, then one leading and one trailing comma removed.
NodeValue evaluateStripCommas(ParseNode& n) {
  return transformed(n, [](vstring& s) -> vstring& {
    // Trimming comes first so that a comma next to outer blanks is at the very end of the text
    // when it is tested.
    trimInPlace(s);
    const int32_t length = s.length();
    const int32_t first = length > 0 && s[0] == ',' ? 1 : 0;
    int32_t last = length;
    // The test against first keeps a lone comma from being counted twice: for "," first and last
    // are both 1 and the result is empty. For ",,a," the range runs from 1 to 3 and gives ",a", as
    // one comma goes from each end.
    if (last > first && s[last - 1] == ',') --last;
    return nextTempString().assignSubstring(s, first, last - first);
  });
}

// A new string vector with one row per word, each without its quotes; a
// list without words gives one empty row.
NodeValue evaluateWordSplit(ParseNode& n) {
  vstring s;
  if (!singleText(n, s)) return {};
  // One pass over the list: picking word i anew for each i read the list
  // again from its start, a time that grew with the square of its length.
  // A list without words gives one empty element; a quoted word loses its
  // quotes.
  const std::vector<std::string_view> words = wordListWords(s);
  // The size is made signed before the maximum so that both operands have one type. The vector has
  // one column, and the unique_ptr deletes it if an error ends the call early.
  auto made = std::make_unique<vecAlpha>(std::max(static_cast<int32_t>(words.size()), 1), 1);
  for (size_t i = 0; i < words.size() && !pending(); ++i) {
    vstring word;
    // The words are views that own no text, so s must stay unchanged while the loop reads them;
    // quotes are stripped from a separate copy.
    word.assignView(words[i]);
    word.stripQuotes();
    made->setElementText(static_cast<int32_t>(i), word.view());
  }
  if (pending()) return {};
  // Only a completely filled vector is released from the unique_ptr and handed over to the
  // NodeValue.
  return NodeValue(made.release(), true);
}

// ---- searching ---------------------------------------------------------------

NodeValue evaluateInstr(ParseNode& n) {
  if (!plainCount(n, 2, 3)) return {};
  const vstring s = textArg(n, 0);
  const vstring sub = textArg(n, 1);
  const int32_t occurrence = wholeArg(n, 2, 1);
  if (pending()) return {};
  // An occurrence below 1 answers 0 without searching; past this test the value can be cast to an
  // unsigned type without wrapping.
  if (occurrence < 1) return numberResult(0);
  return numberResult(
      static_cast<double>(platform::programTextFind(s.view(), sub.view(), static_cast<size_t>(occurrence))));
}

NodeValue findWord(ParseNode& n, bool ignoreCase) {
  // The counts are checked by hand because this pair reports named errors of its own, not 2111 or
  // 215 and 216.
  if (n.childCount() == 0) {
    fail(errorcode::kMoreArguments);
    return {};
  }
  if (n.childCount() > 2) {
    fail(errorcode::kTooManyArguments);
    return {};
  }
  const vstring list = textArg(n, 0);
  const vstring word = textArg(n, 1);
  if (pending()) return {};
  return numberResult(list.findWord(word, ignoreCase));
}

NodeValue evaluateWordFind(ParseNode& n) { return findWord(n, false); }
NodeValue evaluateWordFindNoCase(ParseNode& n) { return findWord(n, true); }

NodeValue evaluateInsert(ParseNode& n) {
  if (!plainCount(n, 2, 3)) return {};
  // Both texts are taken as std::string, since they may be converted in place below and then
  // edited by bytes.
  std::string s(textArg(n, 0).view());
  std::string inserted(textArg(n, 1).view());
  const int32_t position = wholeArg(n, 2, 1);
  if (pending()) return {};
  // With a position below 1 or nothing to insert, the text is returned as it was read, before any
  // conversion of its form.
  if (position < 1 || inserted.empty()) return textResult(s);
  // The bytes of the two texts are about to be mixed, so both must be in the same encoding first.
  // The flag records whether that is UTF-8, and decides the conversion of the result.
  const bool utf8 = platform::programTextsInOneForm({&s, &inserted});
  // The position is in characters from 1, while insert wants a byte offset, and the two differ
  // once a character takes several bytes. The offset is taken after the conversion above, which
  // can change the byte lengths. std::string::insert throws for an offset past the end.
  s.insert(platform::programTextOffset(s, static_cast<size_t>(position)), inserted);
  return textResult(utf8 ? platform::programTextOfUtf8(s) : s);
}

// ---- measures and codes ------------------------------------------------------

// The one argument as text; a value that cannot be text is 2110.
bool measuredText(ParseNode& n, vstring& out) {
  if (!singleText(n, out)) {
    // Only error 283 is replaced; a wrong argument count or a failure inside the argument keeps
    // its own code.
    if (currentThreadErrorCode() == 283) fail(errorcode::kInvalidStringArgument);
    return false;
  }
  return true;
}

NodeValue evaluateLength(ParseNode& n) {
  vstring s;
  if (!measuredText(n, s)) return {};
  // The length is in characters, so a two-byte UTF-8 character adds 1.
  return numberResult(static_cast<double>(platform::programTextLength(s.view())));
}

NodeValue evaluateWordCount(ParseNode& n) {
  vstring s;
  if (!measuredText(n, s)) return {};
  return numberResult(s.countWords());
}

// Runs a compiled text function on the arguments; the number or the text it gives.
struct TextCallResult {
  // Starts as NA, so a function that gives only a text leaves the number missing; callers read
  // just the member that suits their opcode.
  double number = NA;
  vstring text;
};

// Slots a function does not use are passed as null or NA. The arguments hold plain pointers to the
// caller's strings, which must live until the call returns.
TextCallResult compiledTextCall(int32_t opcode, const vstring* t0, const vstring* t1, double x0) {
  rpn::TextCallArgs args;
  args.texts[0] = t0;
  args.texts[1] = t1;
  args.numbers[0] = x0;
  TextCallResult out;
  rpn::textFunction(opcode, args, out.number, out.text);
  return out;
}

NodeValue evaluateAsc(ParseNode& n) {
  vstring s;
  if (!measuredText(n, s)) return {};
  return numberResult(compiledTextCall(rpn::op::kAsc, &s, nullptr, NA).number);
}

// ---- numbers and text --------------------------------------------------------

NodeValue evaluateStr(ParseNode& n) {
  if (!plainCount(n, 1, 2)) return {};
  const double x = n.numberArgument(0, NA, true);
  const vstring format = optionalTextArg(n, 1);
  if (pending()) return {};
  // An empty format counts as none. NA is then written here as the text "NA" and not passed on,
  // while with a format NA goes to the formatting function like any other number.
  if (format.isEmpty()) {
    if (isNA(x)) return textResult(vstring("NA"));
    return textResult(compiledTextCall(rpn::op::kStr, nullptr, nullptr, x).text);
  }
  // The format belongs in the second text slot; the first stays null because the value itself is a
  // number.
  return textResult(compiledTextCall(rpn::op::kStr2, nullptr, &format, x).text);
}

NodeValue evaluateChr(ParseNode& n) {
  if (!plainCount(n, 1, 1)) return {};
  const double code = n.numberArgument(0, NA, true);
  if (pending()) return {};
  // Fractions are cut off, so 65.9 is used as 65; NA is passed on as it is instead of going
  // through trunc.
  const double whole = isNA(code) ? NA : std::trunc(code);
  return textResult(compiledTextCall(rpn::op::kChr, nullptr, nullptr, whole).text);
}

NodeValue evaluateVal(ParseNode& n) {
  if (!plainCount(n, 1, 2)) return {};
  const vstring s = textArg(n, 0);
  // The choice depends on whether a format is written, not on its content: an empty format text
  // still takes the two-argument function, unlike in evaluateStr.
  if (n.childCount() < 2 || n.child(1) == nullptr) {
    if (pending()) return {};
    return numberResult(compiledTextCall(rpn::op::kVal, &s, nullptr, NA).number);
  }
  const vstring format = textArg(n, 1);
  if (pending()) return {};
  return numberResult(compiledTextCall(rpn::op::kVal2, &s, &format, NA).number);
}

// ---- replacement -------------------------------------------------------------

// The matrix form of @REPLACE, served by whatever held the code before.
EvaluatorFamily& previousReplaceHandler() {
  // Returned by reference so that registerStringFunctions can store the handler through it. It
  // stays null until then, and also when no earlier handler was installed.
  static EvaluatorFamily previous = nullptr;
  return previous;
}

NodeValue evaluateReplace(ParseNode& n) {
  if (isStringReplaceCall(n)) return evaluateStringReplace(n);
  // The test above also answers false when evaluating the first argument failed, so the pending
  // error is what separates a failure from a matrix call.
  if (pending()) return {};
  // The displaced handler gets the untouched node and reads the arguments again itself.
  if (EvaluatorFamily previous = previousReplaceHandler()) return previous(n);
  fail(errorcode::kInvalidNode, "node type(1583)");
  return {};
}

// ---- names -------------------------------------------------------------------

NodeValue evaluateIsValidName(ParseNode& n) {
  vstring s;
  if (!singleText(n, s)) return {};
  s.upperCaseAll();
  // isValidObjectName returns 0 for a valid name. Emptiness is tested first, so an empty text is
  // answered 0 without asking it.
  const bool valid = !s.isEmpty() && isValidObjectName(s, false) == 0;
  // An invalid name is an answer of 0 and not a failed call, so an error the check may have left
  // is cleared; numberResult would otherwise run with it pending.
  threadErrorClear();
  return numberResult(valid ? 1 : 0);
}

NodeValue evaluateMakeValidName(ParseNode& n) {
  vstring s;
  if (!singleText(n, s)) return {};
  // A nonzero result ends the call before the name is altered, with the error left to
  // checkActivePage.
  if (checkActivePage(false, true) != 0) return {};
  s.makeValidName(true, false);
  return textResult(s);
}

NodeValue evaluateNextName(ParseNode& n) {
  vstring s;
  if (!singleText(n, s)) return {};
  if (checkActivePage(false, true) != 0) return {};
  // The text given is the base from which the name is derived; the result is copied into a local
  // before it is wrapped.
  const vstring result(uniqueObjectName(s));
  return textResult(result);
}

// ---- @WEXPAND ----------------------------------------------------------------

bool isSeriesKind(int32_t kind) {
  // Links are accepted beside numeric and alpha series, so @WEXPAND can list them as members too.
  return kind == typecode::kSeries || kind == typecode::kAlpha || kind == typecode::kLink;
}

void badExpandArgument() { fail(kBadWexpandArgument); }

NodeValue evaluateWordExpand(ParseNode& n) {
  if (pending()) return {};
  if (checkActivePage(false, true) != 0) return {};
  // The group is sized for one member per argument, with room for at least one when the call has
  // none.
  series_list group(n.childCount() > 0 ? n.childCount() : 1);
  vstring pattern;
  const int32_t count = n.childCount();
  for (int32_t i = 0; i < count; ++i) {
    // v lives for one turn of the loop, which is why a temporary it owns is not offered to the
    // group below.
    NodeValue v = n.argument(i, true);
    if (pending()) {
      // A series written with a lag is read as an element, whose index fails.
      const bool indexed = n.child(i) != nullptr && n.child(i)->nodeKind == kIndexedNode;
      if (currentThreadErrorCode() == 132 || indexed) badExpandArgument();
      return {};
    }
    const int32_t kind = v.kind();
    // A pattern is accepted only in the last place. With three arguments a text at index 2 is the
    // pattern, while a text at index 0 or 1 falls through to the error at the end of the loop.
    const bool last = i == count - 1;
    // A page's own series or alpha; a lagged one is a computed temporary.
    if (isSeriesKind(kind) && !v.owned) {
      group.addMember(static_cast<nobject*>(v.obj), 0, false, -1, true, nullptr);
      if (pending()) return {};
      continue;
    }
    if (last && v.isText()) {
      pattern = vstring(v.asText().c_str());
      continue;
    }
    if (last && kind == typecode::kSample && !v.owned) {
      const auto* smpl = dynamic_cast<const sample*>(v.obj);
      // A sample serves as pattern through its text, so both kinds of last argument go through
      // applyNamePattern in the same way.
      if (smpl != nullptr) pattern = smpl->text(false);
      continue;
    }
    badExpandArgument();
    return {};
  }
  vstring members(group.toText(false, false));
  trimInPlace(members);
  // Without a pattern the trimmed member list is itself the result.
  if (pattern.isEmpty()) return textResult(members);
  const vstring expanded(members.applyNamePattern(pattern));
  return textResult(expanded);
}

}  // namespace

bool isStringReplaceCall(ParseNode& n) {
  // False has two meanings, a first argument that is not text and an error while finding out, so
  // callers check the thread error before treating the call as the matrix form.
  if (pending() || n.childCount() == 0 || n.child(0) == nullptr) return false;
  // A string literal is recognised from its node alone. Anything else must be evaluated to learn
  // its kind, and evaluateStringReplace then evaluates that argument a second time.
  if (n.child(0)->nodeKind == kStringNode) return true;
  NodeValue first = n.argument(0, false);
  return !pending() && first.isText();
}

NodeValue evaluateStringReplace(ParseNode& n) {
  if (!countWithin(n, 3, 4, kWrongArgumentCount, 216)) return {};
  std::string s(textArg(n, 0).view());
  if (pending()) return {};
  std::string texts[2];
  // Arguments 1 and 2, the search text and its replacement, go to texts[0] and texts[1]. They are
  // read as values and not through textArg, so that one which is not text gets its own error.
  for (int32_t i = 1; i <= 2; ++i) {
    NodeValue v = n.argument(i, true);
    if (pending()) return {};
    if (!v.isText()) {
      fail(errorcode::kNumericArgumentToString);
      return {};
    }
    texts[i - 1] = v.asText();
  }
  // Without a fourth argument the limit is 999999 replacements. A written count of 0 or less
  // leaves the text unchanged.
  const int32_t count = wholeArg(n, 3, kDefaultReplaceCount);
  if (pending()) return {};
  if (count <= 0) return textResult(s);
  // A text and its search in different forms meet as their characters.
  const bool utf8 = platform::programTextsInOneForm({&s, &texts[0], &texts[1]});
  vstring replaced(s.c_str());
  replaced.replaceCounted(vstring(texts[0].c_str()), vstring(texts[1].c_str()), count, false);
  if (pending()) return {};
  // When the three texts were brought to UTF-8, the result is converted back; otherwise it is
  // returned as it stands.
  return textResult(utf8 ? platform::programTextOfUtf8(replaced.view()) : std::string(replaced.view()));
}

void registerStringFunctions() {
  struct Entry {
    int32_t code;
    EvaluatorFamily handler;
  };
  // The table is a local static, so the keyword codes are looked up once, on the first call; later
  // calls install the same handlers again.
  static const Entry entries[] = {
      {expressionFunctionId("@STR"), evaluateStr},
      {expressionFunctionId("@CHR"), evaluateChr},
      {expressionFunctionId("@ASC"), evaluateAsc},
      {expressionFunctionId("@LEFT"), evaluateLeft},
      {expressionFunctionId("@LEN"), evaluateLength},
      {expressionFunctionId("@MID"), evaluateMid},
      {expressionFunctionId("@RIGHT"), evaluateRight},
      {expressionFunctionId("@WLEFT"), evaluateWordLeft},
      {expressionFunctionId("@WMID"), evaluateWordMid},
      {expressionFunctionId("@WRIGHT"), evaluateWordRight},
      {expressionFunctionId("@WORD"), evaluateWord},
      {expressionFunctionId("@WORDQ"), evaluateWordQuoted},
      {expressionFunctionId("@VAL"), evaluateVal},
      {expressionFunctionId("@WCOUNT"), evaluateWordCount},
      {expressionFunctionId("@STRIPPARENS"), evaluateStripParens},
      {expressionFunctionId("@STRIPQUOTES"), evaluateStripQuotes},
      {expressionFunctionId("@ADDQUOTES"), evaluateAddQuotes},
      {expressionFunctionId("@WKEEP"), evaluateWordKeep},
      {expressionFunctionId("@WDROP"), evaluateWordDrop},
      {expressionFunctionId("@WREPLACE"), evaluateWordReplace},
      {expressionFunctionId("@WINTERSECT"), evaluateWordIntersect},
      {expressionFunctionId("@WUNION"), evaluateWordUnion},
      {expressionFunctionId("@WUNIQUE"), evaluateWordUnique},
      {expressionFunctionId("@WNOTIN"), evaluateWordNotIn},
      {expressionFunctionId("@WSORT"), evaluateWordSort},
      {expressionFunctionId("@WDELIM"), evaluateWordDelimit},
      {expressionFunctionId("@WINTERLEAVE"), evaluateWordInterleave},
      {expressionFunctionId("@WCROSS"), evaluateWordCross},
      {expressionFunctionId("@WSPLIT"), evaluateWordSplit},
      {expressionFunctionId("@WEXPAND"), evaluateWordExpand},
      {expressionFunctionId("@WLOOKUP"), evaluateWordLookup},
      {expressionFunctionId("@WDIR"), evaluateWordDirectory},
      {expressionFunctionId("@WFIND"), evaluateWordFind},
      {expressionFunctionId("@WFINDNC"), evaluateWordFindNoCase},
      {expressionFunctionId("@GETNEXTNAME"), evaluateNextName},
      {expressionFunctionId("@ISVALIDNAME"), evaluateIsValidName},
      {expressionFunctionId("@MAKEVALIDNAME"), evaluateMakeValidName},
      {expressionFunctionId("@STRIPCOMMAS"), evaluateStripCommas},
      {expressionFunctionId("@WQUERY"), evaluateWordQuery},
      {expressionFunctionId("@LTRIM"), evaluateTrimLeft},
      {expressionFunctionId("@RTRIM"), evaluateTrimRight},
      {expressionFunctionId("@TRIM"), evaluateTrim},
      {expressionFunctionId("@UPPER"), evaluateUpper},
      {expressionFunctionId("@LOWER"), evaluateLower},
      {expressionFunctionId("@INSTR"), evaluateInstr},
      {expressionFunctionId("@INSERT"), evaluateInsert},
  };
  // The handlers these displace are dropped, since these codes, unlike @REPLACE, have no second
  // form to pass on.
  for (const Entry& e : entries) (void)installEvaluatorFunction(e.code, e.handler);
  EvaluatorFamily previous = installEvaluatorFunction(expressionFunctionId("@REPLACE"), evaluateReplace);
  // On a repeated registration the displaced handler is evaluateReplace itself. Storing it would
  // make the matrix form call itself without end, so the handler saved the first time is kept.
  if (previous != evaluateReplace) previousReplaceHandler() = previous;
}

}  // namespace tamrix
