#pragma once
// The table-driven statement scanner: a deterministic automaton read from the
// "UD_RES_mpLEX" tables (comb vectors: base, check, next, default), with
// longest match, backing up, trailing context and rule actions that may fall
// through to the next rule. Subclasses supply the input and the actions.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "lang/parser/parse_node.h"

namespace tamrix {

// The table-driven statement scanner of the command language.
class mp_scan {
 public:
  explicit mp_scan(int32_t bufferSize);
  virtual ~mp_scan();
  mp_scan(const mp_scan&) = delete;
  mp_scan& operator=(const mp_scan&) = delete;

  // The next input character, 10 at a line end, -1 at the end of input.
  virtual int nextChar() { return -1; }
  // Asked at the end of input: nonzero means no more input.
  virtual int atEnd() { return 1; }
  virtual void reportError(const char* message);
  // Called with the first character when no rule matches at all.
  virtual void unmatchedChar(int c);
  void failWith(const char* message);

  // The next token (0 at the end of input, -2 once the scanner has failed)
  // and its value in tokenValue().
  int scan();
  const TokenValue& tokenValue() const { return tokenValue_; }

  // Whether the buffers could be had; without them scan answers -2.
  bool usable() const { return text_ != nullptr; }
  bool failed() const { return failed_; }
  int32_t lineNumber() const { return lineNumber_; }
  int32_t startCondition() const { return startCondition_; }

  int readChar();
  void pushBack(int c);
  void skipToLineEnd();

  // Makes the next allocation of scanner buffers fail, once (tests of the
  // out-of-memory path).
  static void failNextAllocationForTesting();

 protected:
  enum class ActionResult { kToken, kFallThrough, kDiscard };
  // Runs rule action `action` on the token text; kToken returns `token`.
  virtual ActionResult runAction(int action, std::string_view text, int& token) = 0;

  void setStartCondition(int32_t c) { startCondition_ = c; }
  void setPreviousChar(int c) { previousChar_ = c; }
  // The characters read ahead of the current token.
  std::string_view lookAhead() const {
    return {text_.get() + tokenEnd_, static_cast<size_t>(count_ - tokenEnd_)};
  }
  // Forgets the buffered characters (a new input).
  void clearBuffer();

  TokenValue tokenValue_;
  int32_t lineNumber_ = 1;

 private:
  void dropToken();
  int16_t step(int16_t state, int c) const;

  int32_t bufferSize_;
  std::unique_ptr<char[]> text_;
  std::unique_ptr<int16_t[]> states_;
  int32_t count_ = 0;
  int32_t tokenEnd_ = 0;
  int32_t startCondition_ = 0;
  int previousChar_ = '\n';
  bool failed_ = false;
  bool endOfInput_ = false;

  // The tables, bound for each scan.
  std::span<const unsigned char> tables_;
  int32_t stateCount_ = 0;
  size_t acceptList_ = 0, acceptIndex_ = 0, startStates_ = 0, next_ = 0, check_ = 0, default_ = 0, base_ = 0;
  int32_t packedCount_ = 0;
  int16_t word(size_t offset, int32_t i) const { return resourceWordAt(offset + static_cast<size_t>(i)); }
  int16_t resourceWordAt(size_t i) const;
  bool inTrailingSet(int set, int16_t state) const;
};

}  // namespace tamrix
