/*
 * Turns input characters into tokens by running a table automaton over a buffer and passing each
 * match to the subclass's runAction. A scan drops the previous token, feeds characters through
 * step while recording the state after each one, then backs up from the longest match until an
 * action accepts. The buffer holds the current token up to tokenEnd_ and the text read ahead
 * behind it; readChar and pushBack work at that boundary. The token itself leaves the buffer only
 * when the next scan begins.
 */
#include "lang/parser/scanner.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "lang/parser/scanner_table_data.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int kScannerHeaderWords = 8;
bool failNextScanAllocation = false;

}  // namespace

void mp_scan::failNextAllocationForTesting() { failNextScanAllocation = true; }

mp_scan::mp_scan(int32_t bufferSize) : bufferSize_(bufferSize) {
  // A scanner without buffers stays usable as an object: scan reports the
  // failure instead of ending the process.
  if (failNextScanAllocation) {
    failNextScanAllocation = false;
  } else {
    text_.reset(new (std::nothrow) char[static_cast<size_t>(bufferSize) + 1]);
    states_.reset(new (std::nothrow) int16_t[static_cast<size_t>(bufferSize) + 1]);
  }
  // usable() looks at text_ alone, so text_ must go too when only states_ could not be had.
  if (text_ == nullptr || states_ == nullptr) {
    text_.reset();
    states_.reset();
    failed_ = true;
    threadErrorSet(errorcode::kOutOfMemory);
  }
  tables_ = findTableResource("UD_RES_mpLEX", "mpLEXTBL");
  stateCount_ = resourceWord(tables_, 0);
  const auto count = [this](int i) {
    return static_cast<size_t>(resourceWord(tables_, static_cast<size_t>(i)));
  };
  // Offsets count 16-bit words, and the sections follow the header without gaps. next and check
  // have the same length because one index addresses both.
  acceptList_ = kScannerHeaderWords;
  acceptIndex_ = acceptList_ + count(1);
  startStates_ = acceptIndex_ + count(2);
  next_ = startStates_ + count(3);
  packedCount_ = static_cast<int32_t>(count(4));
  check_ = next_ + count(4);
  default_ = check_ + count(4);
  base_ = default_ + count(5);
}

mp_scan::~mp_scan() = default;

int16_t mp_scan::resourceWordAt(size_t i) const { return resourceWord(tables_, i); }

bool mp_scan::inTrailingSet(int set, int16_t state) const {
  if (set < 0 || set >= kTrailingContextSetCount) return false;
  // One bit per state, lowest bit first: state 10 is bit 2 of byte 1.
  const unsigned char* bits = kTrailingContextSetBytes + static_cast<size_t>(set * kTrailingContextSetSize);
  return (bits[state / 8] & (1 << (state % 8))) != 0;
}

void mp_scan::reportError(const char* message) {
  if (lineNumber_ != 0) std::fprintf(stderr, "%d: ", lineNumber_);
  std::fprintf(stderr, "%s\n", message);
}

void mp_scan::unmatchedChar(int) {}

void mp_scan::failWith(const char* message) {
  reportError(message);
  failed_ = true;
}

void mp_scan::clearBuffer() {
  count_ = 0;
  tokenEnd_ = 0;
  endOfInput_ = false;
}

void mp_scan::dropToken() {
  if (tokenEnd_ == 0) return;
  // Newlines inside a token are counted only here, so lineNumber_ leaves them out while the
  // token's action runs.
  for (int32_t i = 0; i < tokenEnd_; ++i) {
    if (text_[i] == '\n') ++lineNumber_;
  }
  previousChar_ = static_cast<unsigned char>(text_[tokenEnd_ - 1]);
  std::memmove(text_.get(), text_.get() + tokenEnd_, static_cast<size_t>(count_ - tokenEnd_));
  count_ -= tokenEnd_;
  tokenEnd_ = 0;
}

int mp_scan::readChar() {
  if (!usable()) return -1;
  int c;
  if (tokenEnd_ < count_) {
    c = static_cast<unsigned char>(text_[tokenEnd_]);
    std::memmove(text_.get() + tokenEnd_, text_.get() + tokenEnd_ + 1,
                 static_cast<size_t>(count_ - tokenEnd_ - 1));
    --count_;
  } else {
    c = nextChar();
    if (c < 0) return -1;
  }
  if (c == '\n') ++lineNumber_;
  previousChar_ = c;
  return c;
}

// Inserts directly behind the token, so the last character pushed is the first one read again. A
// newline takes back its count because consuming it later counts it once more.
void mp_scan::pushBack(int c) {
  if (!usable()) return;
  if (count_ >= bufferSize_) {
    failWith("Push-back buffer overflow");
    return;
  }
  std::memmove(text_.get() + tokenEnd_ + 1, text_.get() + tokenEnd_, static_cast<size_t>(count_ - tokenEnd_));
  text_[tokenEnd_] = static_cast<char>(c);
  ++count_;
  if (c == '\n') --lineNumber_;
}

void mp_scan::skipToLineEnd() {
  int c;
  do {
    c = readChar();
  } while (c != '\n' && c >= 0);
  if (c == '\n') pushBack('\n');
}

int16_t mp_scan::step(int16_t state, int c) const {
  const int16_t jam = static_cast<int16_t>(stateCount_);
  int16_t s = state;
  for (;;) {
    // States share the packed array, so an entry belongs to this state only if check names it.
    // Otherwise the default state is tried with the same character, until an entry fits or the jam
    // state is reached.
    const int32_t i = word(base_, s) + c;
    if (i < packedCount_ && word(check_, i) == s) return word(next_, i);
    if (s == jam) return jam;
    s = word(default_, s);
  }
}

int mp_scan::scan() {
  if (!usable() || (failed_ && count_ >= bufferSize_)) return -2;
  const int16_t jam = static_cast<int16_t>(stateCount_);
  for (;;) {
    dropToken();
    int16_t s = word(startStates_, startCondition_ + (previousChar_ == '\n' ? 1 : 0));
    int32_t length = 0;
    for (;;) {
      if (length == count_) {
        if (endOfInput_) break;
        const int c = nextChar();
        if (c < 0) {
          endOfInput_ = true;
          break;
        }
        if (count_ >= bufferSize_) {
          failWith("Token buffer overflow");
          return -2;
        }
        text_[count_++] = static_cast<char>(c);
      }
      s = step(s, static_cast<unsigned char>(text_[length]));
      states_[length++] = s;
      if (s == jam) break;
      // A state without packed entries whose default is jam cannot be extended; stopping here
      // avoids waiting for another input character.
      if (word(base_, s) >= packedCount_ && word(default_, s) == jam) break;
    }
    if (count_ == 0 && endOfInput_) {
      // Cleared so that nextChar is asked again when atEnd answers zero.
      endOfInput_ = false;
      if (atEnd() != 0) return 0;
      continue;
    }
    // Backing up: the longest match first, then shorter ones while the
    // actions fall through.
    bool handled = false;
    for (int32_t k = length; k >= 1 && !handled; --k) {
      const int16_t st = states_[k - 1];
      if (st == jam) continue;
      const int16_t from = word(acceptIndex_, st);
      const int16_t to = word(acceptIndex_, st + 1);
      for (int16_t e = from; e < to && !handled; ++e) {
        const int16_t entry = word(acceptList_, e);
        // The low 9 bits are the action, the rest the trailing set plus one: 1029 gives action 5
        // and set 1, while 5 gives set -1, no trailing context.
        const int action = entry & 0x1FF;
        const int set = (entry >> 9) - 1;
        int32_t end = k;
        if (set >= 0) {
          // Cuts the token at the longest shorter prefix whose state is in the set; the characters
          // behind it stay buffered.
          for (int32_t j = k - 1; j >= 1; --j) {
            if (inTrailingSet(set, states_[j - 1])) {
              end = j;
              break;
            }
          }
        }
        tokenEnd_ = end;
        int token = 0;
        const ActionResult r =
            runAction(action, std::string_view(text_.get(), static_cast<size_t>(end)), token);
        if (r == ActionResult::kToken) return token;
        if (r == ActionResult::kDiscard) handled = true;
        if (failed_ && !usable()) return -2;
      }
    }
    if (!handled) {
      unmatchedChar(static_cast<unsigned char>(text_[0]));
      // Gives up one character so that the loop advances.
      tokenEnd_ = 1;
    }
  }
}

}  // namespace tamrix
