/*
 * Turns the bytes of an HTML page into events, finds the tables and text blocks that look like
 * data, and hands out their rows or lines. Bytes go from a sliding window through the entity and
 * tag readers to next_event, which keeps the stack of open elements and supplies end tags the page
 * leaves out. A single scan measures the blocks and keeps the large enough ones; select_table then
 * seeks to one, and the row and line readers draw events from there. Seeking clears all parser
 * state, so a block must be selected before it is read.
 */
#include "dataset/raw/html_tokenizer.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dataset/api/dataset_exports.h"
#include "platform/text/ascii_case.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/db_exception.h"

namespace tamrix::dataset {

namespace {

// Bits of TagRow::flags; the rows of kTags write them as plain 1 and 2.
constexpr uint32_t kEndMayBeOmitted = 1;
constexpr uint32_t kEmptyElement = 2;
// Also the furthest that peekByte can look ahead, as fill never holds more than this.
constexpr int32_t kBufferBytes = 4096;
// Enough bytes to see a whole entity after its ampersand.
constexpr int32_t kEntityLookahead = 32;
// Longer values and captions are cut at these lengths, not refused; the rest of the value is still
// read past.
constexpr int32_t kLongestAttributeValue = 128;
constexpr size_t kLongestCaption = 199;
constexpr int32_t kNoBreakSpace = 0xA0;

struct TagRow {
  const char* name;
  int32_t type;
  uint32_t flags;
};

constexpr TagRow kTags[] = {
    {"html", kTagHtml, 0}, {"head", kTagHead, 1},     {"body", kTagBody, 1},       {"br", kTagBr, 2},
    {"p", kTagP, 1},       {"table", kTagTable, 0},   {"caption", kTagCaption, 0}, {"tr", kTagTr, 1},
    {"th", kTagTh, 1},     {"td", kTagTd, 1},         {"ul", kTagUl, 0},           {"ol", kTagOl, 0},
    {"li", kTagLi, 1},     {"dl", kTagDl, 0},         {"dt", kTagDt, 1},           {"dd", kTagDd, 1},
    {"pre", kTagPre, 0},   {"script", kTagScript, 0}, {"style", kTagStyle, 0},
};

struct Entity {
  const char* name;
  int32_t value;
};

constexpr Entity kEntities[] = {{"amp", '&'},  {"lt", '<'},    {"gt", '>'},
                                {"quot", '"'}, {"apos", '\''}, {"nbsp", kNoBreakSpace}};

// The range check keeps values outside a byte away from the character class calls, which are
// undefined for them. The -1 that peekByte gives at the end is therefore in none of these classes.
bool isLetter(int32_t c) { return c >= 0 && c < 256 && std::isalpha(c) != 0; }
bool isAlnum(int32_t c) { return c >= 0 && c < 256 && std::isalnum(c) != 0; }
bool isNameChar(int32_t c) { return isAlnum(c) || c == '-' || c == '.' || c == ':' || c == '_'; }
bool isWhite(int32_t c) { return (c >= 0 && c < 256 && std::isspace(c) != 0) || c == kNoBreakSpace; }
bool isCell(int32_t tag) { return tag == kTagTd || tag == kTagTh; }

// A cell's colspan: 1 unless it says a number from 2 on, at most the widest span.
int32_t spanOf(const html_element& e) {
  const counted_string* value = e.attributes.find("colspan");
  if (value == nullptr) return 1;
  const std::string text(value->view());
  // Text that is no number gives 0 and so a span of 1. The limit is applied to the long before the
  // cast, so a huge number cannot wrap.
  const long n = std::strtol(text.c_str(), nullptr, 10);
  return n < 1 ? 1 : static_cast<int32_t>(std::min<long>(n, kHtmlWidestSpan));
}

}  // namespace

// One character and whether an entity spelled it, which is how readAttributes tells a closing
// quote from a quote written as an entity.
struct html_tokenizer::decoded {
  int32_t c = 0;
  bool entity = false;
};

// What scan learns about one block. `cells` adds up the spans of the current row, while
// `closedCells` counts its finished cells whatever their span. `parent` is an index into scan's
// own list, -1 for the page itself.
struct html_tokenizer::table_record {
  int32_t kind = kHtmlKindTable;
  int64_t position = 0;
  int32_t rows = 0;
  int32_t cells = 0;
  int32_t closedCells = 0;
  int32_t mostCells = 0;
  int32_t fewestCells = INT_MAX;
  int32_t parent = -1;
  bool open = true;
  bool hasNested = false;
  bool hasContent = false;
  int32_t firstWideRow = -1;
  std::string caption;
};

html_tokenizer::html_tokenizer(seekable_stream& stream, std::string sourceName)
    : stream_(stream), source_(std::move(sourceName)), buffer_(kBufferBytes) {
  // Indexes are stored plus 1, so that the first row does not become a null pointer; readTag takes
  // the 1 off again.
  for (const TagRow& row : kTags) {
    name_key key;
    name_key_set(key, row.name);
    bool inserted = false;
    // The slot holds the row's index, so that the type and flags come back.
    *tags_.valueSlot(key, 0, inserted) = reinterpret_cast<void*>(static_cast<intptr_t>(&row - kTags) + 1);
  }
  // The page begins where the stream stands now, which need not be its first byte; scan seeks back
  // to this place.
  start_ = stream_.tell();
  bufferOffset_ = start_;
  prime();
}

html_tokenizer::~html_tokenizer() = default;

// Empties the window without moving the stream, so the caller must have set the stream position
// and bufferOffset_ to match.
void html_tokenizer::prime() {
  bufferFill_ = 0;
  bufferRead_ = 0;
  streamEnded_ = false;
  malformed_ = false;
  resetText();
}

// suppressBlank_ starts out true, so white space at the start of a block yields no character.
// Clearing carry_ and owedSeparators_ keeps what a cut row left over from turning up in another
// block.
void html_tokenizer::resetText() {
  stack_.clear();
  overflow_.clear();
  pendingDepth_ = -1;
  pendingStart_.reset();
  preDepth_ = 0;
  suppressBlank_ = true;
  lastBlank_ = false;
  swallowLineFeed_ = false;
  owedSeparators_ = 0;
  carry_.clear();
  blockDepth_ = 0;
  inCaption_ = false;
}

void html_tokenizer::seek(int64_t position) {
  stream_.seek(position);
  bufferOffset_ = position;
  prime();
}

// Makes sure that `wanted` unread bytes are held, or fewer at the end of the stream. The unread
// rest moves to the front and bufferOffset_ grows by as much, so that bufferOffset_ + bufferRead_
// stays the stream position: with 4090 of 4096 bytes read and 32 wanted, six bytes move and the
// offset grows by 4090. Pointers into the window do not survive this.
void html_tokenizer::fill(int32_t wanted) {
  if (bufferFill_ - bufferRead_ >= wanted || streamEnded_) return;
  const int32_t rest = bufferFill_ - bufferRead_;
  std::memmove(buffer_.data(), buffer_.data() + bufferRead_, static_cast<size_t>(rest));
  bufferOffset_ += bufferRead_;
  bufferRead_ = 0;
  bufferFill_ = rest;
  while (bufferFill_ < kBufferBytes) {
    const int32_t got = stream_.read_chars(buffer_.data() + bufferFill_, kBufferBytes - bufferFill_);
    if (got <= 0) {
      streamEnded_ = true;
      break;
    }
    bufferFill_ += got;
    if (bufferFill_ - bufferRead_ >= wanted) break;
  }
}

// Gives the byte as it stands, without the line end folding of takeByte, or -1 past the end.
int32_t html_tokenizer::peekByte(int32_t ahead) {
  fill(ahead + 1);
  if (bufferRead_ + ahead >= bufferFill_) return -1;
  return buffer_[static_cast<size_t>(bufferRead_ + ahead)];
}

// A carriage return, alone or with its line feed, comes out as one line feed, and a zero byte as a
// blank. The peek after the return may refill the window, so a pair split across two reads is
// still joined.
int32_t html_tokenizer::takeByte() {
  int32_t c = peekByte(0);
  if (c < 0) return -1;
  ++bufferRead_;
  if (c == '\r') {
    if (peekByte(0) == '\n') ++bufferRead_;
    c = '\n';
  } else if (c == 0) {
    c = ' ';
  }
  return c;
}

// Expects the window at the ampersand and moves it only on success, so that the caller can take a
// failed one as plain text. A number needs its semicolon and must fit a byte: "&#x41;" gives 4 *
// 16 + 1 = 65, while "&#300;" is left as text. A name may lack the semicolon unless a letter or
// digit follows, so "&lt 5" is decoded and "&ltx" is not.
bool html_tokenizer::decodeEntity(decoded& out) {
  fill(kEntityLookahead);
  int32_t at = 1;
  if (peekByte(at) == '#') {
    ++at;
    const bool hex = peekByte(at) == 'x' || peekByte(at) == 'X';
    if (hex) ++at;
    int32_t value = 0;
    int32_t digits = 0;
    for (;; ++at, ++digits) {
      const int32_t d = peekByte(at);
      int32_t v = -1;
      if (d >= '0' && d <= '9')
        v = d - '0';
      else if (hex && d >= 'a' && d <= 'f')
        v = d - 'a' + 10;
      else if (hex && d >= 'A' && d <= 'F')
        v = d - 'A' + 10;
      if (v < 0) break;
      value = value * (hex ? 16 : 10) + v;
      // Anything past a byte is left as it stands; stop before it overflows.
      if (value > 255) return false;
    }
    if (digits == 0 || peekByte(at) != ';') return false;
    bufferRead_ += at + 1;
    out.c = value == 0 ? ' ' : value;
    out.entity = true;
    return true;
  }
  for (const Entity& e : kEntities) {
    const auto n = static_cast<int32_t>(std::strlen(e.name));
    bool same = true;
    for (int32_t i = 0; i < n && same; ++i) same = peekByte(at + i) == e.name[i];
    if (!same || isAlnum(peekByte(at + n))) continue;
    bufferRead_ += at + n;
    if (peekByte(0) == ';') ++bufferRead_;
    out.c = e.value;
    out.entity = true;
    return true;
  }
  return false;
}

// Takes ordinary bytes in one piece where next_event would give them one by one. The view points
// into the window and is good only until more bytes are read.
std::string_view html_tokenizer::takePlainRun(size_t most) {
  // What next_event gives first: the end of an element a tag closed, or a
  // start that waited for it.
  if (!plainRuns_ || most == 0 || pendingStart_ ||
      (pendingDepth_ >= 0 && static_cast<int32_t>(stack_.size()) > pendingDepth_)) {
    return {};
  }
  // One byte is enough to ask for: a run that stops at the edge of the window goes on with the
  // next call.
  fill(1);
  const unsigned char* at = buffer_.data() + bufferRead_;
  const auto held = std::min(static_cast<size_t>(bufferFill_ - bufferRead_), most);
  size_t n = 0;
  while (n < held && at[n] != '<' && at[n] != '&' && at[n] != '\r' && at[n] != 0 && !isWhite(at[n])) ++n;
  if (n == 0) return {};
  // From here on the state must end up as next_event would leave it after the same characters.
  // Preformatted text does not fold blanks, so there only the pending line feed is settled.
  pendingDepth_ = -1;
  bufferRead_ += static_cast<int32_t>(n);
  if (preDepth_ > 0) {
    swallowLineFeed_ = false;
  } else {
    suppressBlank_ = false;
    lastBlank_ = false;
  }
  return {reinterpret_cast<const char*>(at), n};
}

// An ampersand that starts no known entity comes out as itself.
bool html_tokenizer::takeChar(decoded& out) {
  out.entity = false;
  if (peekByte(0) == '&' && decodeEntity(out)) return true;
  out.c = takeByte();
  return out.c >= 0;
}

// Reads past the closing text; false means the page ended first. In a dash run `closing` is
// ignored and the count starts at 0, so the dashes that open a comment cannot also end it, while
// three dashes before the bracket end it as well as two.
bool html_tokenizer::skipUntil(const char* closing, bool dashRun) {
  // dashRun: the end is two or more dashes and then ">".
  int32_t dashes = 0;
  const auto n = static_cast<int32_t>(std::strlen(closing));
  for (;;) {
    if (!dashRun) {
      bool same = true;
      for (int32_t i = 0; i < n && same; ++i) same = peekByte(i) == closing[i];
      if (same) {
        bufferRead_ += n;
        return true;
      }
    }
    const int32_t c = takeByte();
    if (c < 0) return false;
    if (!dashRun) continue;
    if (c == '>' && dashes >= 2) return true;
    dashes = c == '-' ? dashes + 1 : 0;
  }
}

// Leaves `closed` false when the page ends inside the tag. With `keep` false the values are still
// parsed, because a closing bracket inside quotes must not end the tag.
void html_tokenizer::readAttributes(bool keep, bool& empty, bool& closed) {
  empty = false;
  closed = false;
  for (;;) {
    while (isWhite(peekByte(0))) (void)takeByte();
    int32_t c = peekByte(0);
    if (c < 0) return;
    if (c == '>') {
      ++bufferRead_;
      closed = true;
      return;
    }
    if (c == '/' && peekByte(1) == '>') {
      bufferRead_ += 2;
      empty = true;
      closed = true;
      return;
    }
    std::string name;
    while ((c = peekByte(0)) >= 0 && !isWhite(c) && c != '=' && c != '>' &&
           !(c == '/' && peekByte(1) == '>')) {
      // A name that is too long is cut, but its bytes are still taken, so the rest is not read as
      // another attribute.
      if (name.size() < kNameKeyLength) name += static_cast<char>(c);
      (void)takeByte();
    }
    if (name.empty() && c != '=') {
      // A stray character the loop above cannot take.
      (void)takeByte();
      continue;
    }
    while (isWhite(peekByte(0))) (void)takeByte();
    std::string value;
    if (peekByte(0) == '=') {
      ++bufferRead_;
      while (isWhite(peekByte(0))) (void)takeByte();
      const int32_t quote = peekByte(0);
      if (quote == '"' || quote == '\'') {
        ++bufferRead_;
        decoded d;
        // An entity is never the closing quote.
        while (takeChar(d) && !(d.c == quote && !d.entity))
          if (value.size() < kLongestAttributeValue) value += static_cast<char>(d.c);
      } else {
        // Numbers, colours and bare words all run to white space or ">".
        decoded d;
        // A slash belongs to a bare value: for width=5/ right before the closing bracket the value
        // is "5/", and the tag does not count as empty.
        while ((c = peekByte(0)) >= 0 && !isWhite(c) && c != '>' && takeChar(d))
          if (value.size() < kLongestAttributeValue) value += static_cast<char>(d.c);
      }
    }
    if (keep && !name.empty())
      current_->attributes.add(name.c_str(), counted_string(std::string_view(value)));
  }
}

// Runs through the script to its end tag, passing over strings and comments so that an end tag
// quoted in them does not count. Only the start of the language is compared, so "JavaScript1.2" is
// taken as javascript. Without a language, only double quotes are followed.
bool html_tokenizer::skipScript() {
  const counted_string* language = current_->attributes.find("language");
  std::string lang = language == nullptr ? std::string() : std::string(language->view());
  for (char& ch : lang) ch = textchars::asciiLower(ch);
  const bool javascript = lang.compare(0, 10, "javascript") == 0;
  const bool vbscript = lang.compare(0, 8, "vbscript") == 0;
  int32_t quote = 0;
  bool comment = false;
  for (;;) {
    const int32_t c = peekByte(0);
    if (c < 0) return false;
    if (comment) {
      comment = c != '\n';
    } else if (quote != 0) {
      // A string also ends with its line, so that one stray quote cannot hide the end tag.
      if (c == quote || c == '\n') quote = 0;
    } else if (c == '"' || (javascript && c == '\'')) {
      quote = c;
    } else if ((javascript && c == '/' && peekByte(1) == '/') || (vbscript && c == '\'')) {
      comment = true;
    } else if (c == '<' && peekByte(1) == '/') {
      static const char kEnd[] = "script";
      bool same = true;
      for (int32_t i = 0; i < 6 && same; ++i) same = textchars::asciiLowerByte(peekByte(2 + i)) == kEnd[i];
      if (same) {
        // The eight bytes are the bracket, the slash and the six letters of the name.
        bufferRead_ += 8;
        return skipUntil(">", false);
      }
    }
    (void)takeByte();
  }
}

// Starts at the first letter of the name. Returns -1 when the page ends inside the tag, 1 for a
// name not in kTags, which is passed over, and 2 when current_ and currentKind_ hold a known tag.
int32_t html_tokenizer::readTag(int64_t position, bool endTag) {
  std::string name;
  int32_t c = 0;
  while (isNameChar(c = peekByte(0))) {
    if (name.size() < kNameKeyLength) name += static_cast<char>(c);
    ++bufferRead_;
  }
  name_key key;
  name_key_set(key, name.c_str());
  void** slot = tags_.value(key);
  const TagRow* row = slot == nullptr ? nullptr : &kTags[reinterpret_cast<intptr_t>(*slot) - 1];
  current_ = std::make_unique<html_element>();
  current_->position = position;
  bool empty = false;
  bool closed = false;
  readAttributes(row != nullptr && !endTag, empty, closed);
  if (!closed) return -1;
  if (row == nullptr) return 1;
  current_->tag = row->type;
  current_->flags = row->flags;
  if ((row->flags & kEmptyElement) != 0) empty = true;
  // An end tag stays an end tag even when written with a closing slash.
  currentKind_ = endTag ? kHtmlEnd : empty ? kHtmlEmpty : kHtmlStart;
  return 2;
}

// Called with the window at an opening bracket. Returns 0, with nothing taken, when the bracket is
// plain text, as in "a < b"; the other results are those of readTag, with 1 also for comments and
// declarations.
int32_t html_tokenizer::readMarkup(int64_t position) {
  const int32_t first = peekByte(1);
  if (first == '!') {
    const int32_t second = peekByte(2);
    if (second == '-' && peekByte(3) == '-') {
      bufferRead_ += 4;
      return skipUntil("", true) ? 1 : -1;
    }
    if (second == '[') {
      bufferRead_ += 3;
      return skipUntil("]>", false) ? 1 : -1;
    }
    if (isLetter(second)) {
      bufferRead_ += 2;
      return skipUntil(">", false) ? 1 : -1;
    }
    return 0;
  }
  if (first == '?') {
    if (!isLetter(peekByte(2))) return 0;
    bufferRead_ += 2;
    return skipUntil("?>", false) ? 1 : -1;
  }
  if (first == '/') {
    if (!isLetter(peekByte(2))) return 0;
    bufferRead_ += 2;
    return readTag(position, true);
  }
  if (!isLetter(first)) return 0;
  bufferRead_ += 1;
  return readTag(position, false);
}

// Finds the innermost open element that a tag closes, or -1. With table, tr and td open, a new tr
// passes the td and finds the tr, so both get closed. An open inner table stops that search, which
// keeps its rows from closing those of the outer table.
int32_t html_tokenizer::openIndex(int32_t tag, bool endTag) const {
  const bool mayOmit = [&] {
    for (const TagRow& row : kTags)
      if (row.type == tag) return (row.flags & kEndMayBeOmitted) != 0;
    return false;
  }();
  for (auto i = static_cast<int32_t>(stack_.size()) - 1; i >= 0; --i) {
    const html_element& e = *stack_[static_cast<size_t>(i)];
    if (e.tag == tag) return i;
    // A tag whose end is required closes across anything; the others only
    // across elements that may close by themselves.
    if ((e.flags & kEndMayBeOmitted) == 0 && !(endTag && !mayOmit)) return -1;
  }
  return -1;
}

// Gives one event per call; false means the end of the page, or with malformed_ set, a page that
// broke off inside markup. `element` holds only until the next call. Elements still open at the
// end of the page get no end event.
bool html_tokenizer::next_event(int32_t& kind, const html_element*& element, int32_t& ch) {
  element = nullptr;
  ch = 0;
  for (;;) {
    // One tag can close several elements, which are handed out one per call, innermost first: an
    // end of table over an open tr and td yields td, tr, table.
    if (pendingDepth_ >= 0 && static_cast<int32_t>(stack_.size()) > pendingDepth_) {
      closed_ = std::move(stack_.back());
      stack_.pop_back();
      if (closed_->tag == kTagPre && preDepth_ > 0) --preDepth_;
      suppressBlank_ = true;
      kind = kHtmlEnd;
      element = closed_.get();
      return true;
    }
    pendingDepth_ = -1;
    if (pendingStart_) {
      current_ = std::move(pendingStart_);
      currentKind_ = kHtmlStart;
    } else {
      const bool atMarkup = peekByte(0) == '<';
      // After the peek, which may have moved the window.
      const int64_t position = bufferOffset_ + bufferRead_;
      if (atMarkup) {
        const int32_t markup = readMarkup(position);
        if (markup < 0) {
          malformed_ = true;
          return false;
        }
        if (markup == 1) continue;
        // The bracket is given as a character and updates the blank state as any other text would.
        if (markup == 0) {
          ++bufferRead_;
          swallowLineFeed_ = false;
          suppressBlank_ = false;
          lastBlank_ = false;
          kind = kHtmlCharacter;
          ch = '<';
          return true;
        }
        if (currentKind_ == kHtmlEnd) {
          // Elements too deep for the stack are remembered by tag alone. Their end tags are used
          // up here, or they would close an outer element of the same kind.
          const auto lost = std::find(overflow_.rbegin(), overflow_.rend(), current_->tag);
          if (lost != overflow_.rend()) {
            overflow_.erase(std::next(lost).base());
            continue;
          }
          // An end tag with no open element to match is ignored.
          const int32_t at = openIndex(current_->tag, true);
          if (at >= 0) pendingDepth_ = at;
          continue;
        }
        if (currentKind_ == kHtmlStart && current_->tag == kTagScript) {
          if (!skipScript()) {
            malformed_ = true;
            return false;
          }
          continue;
        }
        // The start of such a tag ends an open one of its kind first. It waits in pendingStart_
        // until those ends have been handed out, then goes on as a normal start.
        if (currentKind_ == kHtmlStart && (current_->flags & kEndMayBeOmitted) != 0) {
          const int32_t at = openIndex(current_->tag, false);
          if (at >= 0) {
            pendingDepth_ = at;
            pendingStart_ = std::move(current_);
            continue;
          }
        }
      } else {
        decoded d;
        if (!takeChar(d)) return false;
        // Preformatted text keeps its white space, except for a line feed directly after the start
        // tag.
        if (preDepth_ > 0) {
          if (swallowLineFeed_ && d.c == '\n') {
            swallowLineFeed_ = false;
            continue;
          }
          swallowLineFeed_ = false;
          kind = kHtmlCharacter;
          ch = d.c;
          return true;
        }
        if (isWhite(d.c)) {
          // A run of white space is one character: a line feed when the
          // run holds one, so that lines of plain text stay lines.
          bool lineFeed = d.c == '\n';
          while (peekByte(0) >= 0 && peekByte(0) != '<') {
            if (peekByte(0) == '&') {
              // Filled first, so that the entity's look-ahead cannot move
              // the window under the saved place.
              fill(kEntityLookahead);
              const int32_t saved = bufferRead_;
              decoded e;
              if (!decodeEntity(e) || !isWhite(e.c)) {
                bufferRead_ = saved;
                break;
              }
              continue;
            }
            if (!isWhite(peekByte(0))) break;
            if (takeByte() == '\n') lineFeed = true;
          }
          // Tags not in kTags give no event and leave lastBlank_ alone, so blanks on both sides of
          // one still make a single blank.
          if (suppressBlank_ || lastBlank_) continue;
          lastBlank_ = true;
          kind = kHtmlCharacter;
          ch = lineFeed ? '\n' : ' ';
          return true;
        }
        suppressBlank_ = false;
        lastBlank_ = false;
        kind = kHtmlCharacter;
        ch = d.c;
        return true;
      }
    }
    // A tag event.
    suppressBlank_ = true;
    lastBlank_ = false;
    swallowLineFeed_ = false;
    kind = currentKind_;
    if (currentKind_ == kHtmlStart) {
      if (current_->tag == kTagPre) {
        ++preDepth_;
        swallowLineFeed_ = true;
      }
      // Past the depth limit the start is still reported but not put on the stack.
      if (static_cast<int32_t>(stack_.size()) >= kHtmlDeepestNesting) {
        overflow_.push_back(current_->tag);
        closed_ = std::move(current_);
        element = closed_.get();
        return true;
      }
      stack_.push_back(std::move(current_));
      element = stack_.back().get();
      return true;
    }
    closed_ = std::move(current_);
    element = closed_.get();
    return true;
  }
}

// Lines without a word are not counted as rows, so empty lines do not pull fewestCells down to 0.
void html_tokenizer::finishTextLine(table_record& r, int32_t& words, bool& inWord) {
  if (inWord) ++words;
  inWord = false;
  if (words > 0) {
    ++r.rows;
    r.mostCells = std::max(r.mostCells, words);
    r.fewestCells = std::min(r.fewestCells, words);
  }
  words = 0;
}

void html_tokenizer::scan() {
  if (scanned_) return;
  seek(start_);
  // Record 0 is the page itself taken as a text block, so that a page without tables can still
  // offer its text.
  std::vector<table_record> all(1);
  all[0].kind = kHtmlKindText;
  all[0].position = start_;
  all[0].hasContent = true;
  int32_t current = 0;
  bool caption = false;
  // Word state of the text block being counted.
  int32_t words = 0;
  bool inWord = false;
  bool inQuotes = false;

  int32_t kind = 0;
  const html_element* e = nullptr;
  int32_t ch = 0;
  for (;;) {
    // A run of plain text counts as its characters one by one would.
    if (const std::string_view run = takePlainRun(SIZE_MAX); !run.empty()) {
      table_record& r = all[static_cast<size_t>(current)];
      r.hasContent = true;
      if (caption && r.caption.size() < kLongestCaption) r.caption += run.substr(0, kLongestCaption - r.caption.size());
      if (r.kind == kHtmlKindText) {
        inWord = true;
        // Each quote character flips the state, so only an odd number in the run changes it.
        if (std::count(run.begin(), run.end(), '"') % 2 != 0) inQuotes = !inQuotes;
      }
      continue;
    }
    if (!next_event(kind, e, ch)) break;
    table_record& r = all[static_cast<size_t>(current)];
    if (kind == kHtmlCharacter) {
      if (!isWhite(ch)) r.hasContent = true;
      if (caption && r.caption.size() < kLongestCaption) r.caption += static_cast<char>(ch);
      if (r.kind != kHtmlKindText) continue;
      if (ch == '\n') {
        finishTextLine(r, words, inWord);
        inQuotes = false;
      } else if (ch == '"') {
        inQuotes = !inQuotes;
        inWord = true;
      } else if (isWhite(ch) && !inQuotes) {
        if (inWord) ++words;
        inWord = false;
      } else if (!isWhite(ch)) {
        inWord = true;
      }
      continue;
    }
    const int32_t tag = e->tag;
    if (r.kind == kHtmlKindText && (tag == kTagBr || tag == kTagP)) {
      finishTextLine(r, words, inWord);
      inQuotes = false;
      continue;
    }
    if (kind == kHtmlStart && (tag == kTagTable || tag == kTagPre)) {
      if (r.kind == kHtmlKindText) finishTextLine(r, words, inWord);
      // Marks the outer block, which drops it from the result below: layout tables, and the page
      // text around tables, are not offered. This is done before push_back, which may move the
      // records and leave `r` dangling.
      r.hasNested = true;
      table_record inner;
      inner.kind = tag == kTagTable ? kHtmlKindTable : kHtmlKindText;
      inner.position = e->position;
      inner.parent = current;
      all.push_back(std::move(inner));
      current = static_cast<int32_t>(all.size()) - 1;
      words = 0;
      inWord = false;
      inQuotes = false;
      continue;
    }
    // Record 0 has no end tag of its own, hence the check on `current`.
    if (kind == kHtmlEnd && (tag == kTagTable || tag == kTagPre) && current > 0) {
      if (r.kind == kHtmlKindText) finishTextLine(r, words, inWord);
      r.open = false;
      if (r.firstWideRow < 0) r.firstWideRow = 0;
      current = r.parent;
      words = 0;
      inWord = false;
      inQuotes = false;
      caption = false;
      continue;
    }
    if (tag == kTagCaption) {
      if (kind == kHtmlStart) r.caption.clear();
      caption = kind == kHtmlStart;
      continue;
    }
    if (r.kind != kHtmlKindTable) continue;
    if (tag == kTagTr) {
      if (kind == kHtmlEnd) {
        // Tested before the row is counted, so the index is 0-based. A title in one cell spanning
        // three columns closes a single cell and is not wide; with the first wide row below it,
        // firstWideRow is 1.
        if (r.closedCells > 1 && r.firstWideRow < 0) r.firstWideRow = r.rows;
        ++r.rows;
        r.mostCells = std::max(r.mostCells, r.cells);
        r.fewestCells = std::min(r.fewestCells, r.cells);
        r.cells = 0;
      }
      r.closedCells = 0;
    } else if (isCell(tag)) {
      if (kind == kHtmlStart)
        r.cells += spanOf(*e);
      else if (kind == kHtmlEnd)
        ++r.closedCells;
    }
  }
  // Thrown before tables_ is filled, and scanned_ is still false, so a later call starts the scan
  // afresh.
  if (malformed_) throw db_exception::with_whole_text(DS_ERROR_FORMAT_MISMATCH, source_);
  table_record& last = all[static_cast<size_t>(current)];
  if (last.kind == kHtmlKindText) finishTextLine(last, words, inWord);
  for (table_record& r : all) {
    if (r.firstWideRow < 0) r.firstWideRow = 0;
    const int64_t area = static_cast<int64_t>(r.rows) * r.mostCells;
    // Small blocks are dropped: two rows of two cells fail, two rows of three (area 6) and five
    // rows of one pass. `parent` still refers to the full list afterwards, so in tables_ only its
    // sign has a meaning.
    if (!r.hasNested && r.hasContent && r.rows > 1 && (r.rows > 2 || r.mostCells > 2) && area > 4)
      tables_.push_back(std::move(r));
  }
  // Counting the fewest cells favours regular tables: ten rows with a shortest row of one cell
  // (10) lose to four rows of three (12). On a tie the earlier table stays.
  int64_t best = -1;
  for (size_t i = 0; i < tables_.size(); ++i) {
    const int64_t area = static_cast<int64_t>(tables_[i].rows) * tables_[i].fewestCells;
    if (area > best) {
      best = area;
      defaultTable_ = static_cast<int32_t>(i);
    }
  }
  scanned_ = true;
  seek(start_);
}

int32_t html_tokenizer::table_count() {
  scan();
  return static_cast<int32_t>(tables_.size());
}

bool html_tokenizer::table_info(int32_t index, int32_t& rows, int32_t& columns, int32_t& firstWideRow,
                                bool& isTable, std::string& caption) {
  scan();
  if (index < 0 || index >= static_cast<int32_t>(tables_.size())) return false;
  const table_record& r = tables_[static_cast<size_t>(index)];
  rows = r.rows;
  columns = r.mostCells;
  firstWideRow = r.firstWideRow;
  isTable = r.kind == kHtmlKindTable;
  caption = r.caption;
  return true;
}

int32_t html_tokenizer::default_table() {
  scan();
  return defaultTable_;
}

// Seeks to the block's own start tag, so that the readers see it as their first event and raise
// blockDepth_ to 1.
bool html_tokenizer::select_table(int32_t index) {
  scan();
  if (index < 0 || index >= static_cast<int32_t>(tables_.size())) return false;
  seek(tables_[static_cast<size_t>(index)].position);
  selected_ = index;
  endOfBlock_ = false;
  return true;
}

// Reads on to the end of a row. A null `text` walks over the row without storing it. False means
// the block ended with nothing left for a row.
bool html_tokenizer::readRowInto(std::string* text, int32_t& cells, char separator, char lineBreak,
                                 size_t capacity, bool& cut) {
  cells = 0;
  cut = false;
  if (endOfBlock_) return false;
  bool held = false;
  const auto put = [&](char c) {
    held = true;
    if (text == nullptr) return;
    // Once one character has gone to carry_, later ones must follow it there, or they would come
    // out in the wrong order.
    if (text->size() < capacity && carry_.empty()) {
      text->push_back(c);
    } else {
      cut = true;
      carry_.push_back(c);
    }
  };
  // What a cut row left over opens this one.
  if (!carry_.empty() && text != nullptr) {
    const std::string rest = std::move(carry_);
    carry_.clear();
    for (char c : rest) put(c);
  }
  // Separators of a wide cell that no longer fitted the cut row come right after its leftover
  // text.
  for (; owedSeparators_ > 0 && !cut; --owedSeparators_) put(separator);
  int32_t kind = 0;
  const html_element* e = nullptr;
  int32_t ch = 0;
  while (!cut) {
    // A run of plain text as put would take its bytes, up to the room left.
    if (text == nullptr || (carry_.empty() && text->size() < capacity)) {
      const std::string_view run = takePlainRun(text == nullptr ? SIZE_MAX : capacity - text->size());
      if (!run.empty()) {
        if (!inCaption_ && blockDepth_ > 0) {
          held = true;
          if (text != nullptr) text->append(run);
        }
        continue;
      }
    }
    if (!next_event(kind, e, ch)) {
      endOfBlock_ = true;
      return held;
    }
    if (kind == kHtmlCharacter) {
      // A line feed in a cell becomes a blank, because a row has to stay one line. Text in the
      // caption or outside the table is dropped.
      if (!inCaption_ && blockDepth_ > 0) put(ch == '\n' ? ' ' : static_cast<char>(ch));
      continue;
    }
    const int32_t tag = e->tag;
    if (tag == kTagTable) {
      if (kind == kHtmlStart) ++blockDepth_;
      if (kind == kHtmlEnd && --blockDepth_ <= 0) {
        endOfBlock_ = true;
        return held;
      }
    } else if (tag == kTagCaption) {
      inCaption_ = kind == kHtmlStart;
    } else if (tag == kTagBr || (tag == kTagP && kind == kHtmlEnd)) {
      if (!inCaption_) put(lineBreak);
    } else if (tag == kTagTr) {
      if (kind == kHtmlStart) cells = 0;
      // Rows whose end tag was left out end here too, as next_event supplies the missing end.
      if (kind == kHtmlEnd) return true;
    } else if (isCell(tag)) {
      if (kind == kHtmlStart) {
        ++cells;
        held = true;
      } else if (kind == kHtmlEnd) {
        // A separator follows every cell, the last one included, once per column spanned: cells a
        // and b, with b spanning two, give a, tab, b, tab, tab.
        owedSeparators_ = spanOf(*e);
        for (; owedSeparators_ > 0 && !cut; --owedSeparators_) put(separator);
      }
    }
  }
  return true;
}

bool html_tokenizer::readLineInto(std::string* text, size_t capacity, bool& cut) {
  cut = false;
  if (endOfBlock_) return false;
  bool held = false;
  const auto put = [&](char c) {
    if (text == nullptr) return;
    if (text->size() < capacity && carry_.empty()) {
      text->push_back(c);
    } else {
      cut = true;
      carry_.push_back(c);
    }
  };
  if (!carry_.empty() && text != nullptr) {
    const std::string rest = std::move(carry_);
    carry_.clear();
    held = true;
    for (char c : rest) put(c);
  }
  int32_t kind = 0;
  const html_element* e = nullptr;
  int32_t ch = 0;
  while (!cut) {
    if (!next_event(kind, e, ch)) {
      endOfBlock_ = true;
      return held;
    }
    if (kind == kHtmlCharacter) {
      held = true;
      // An empty line of text is a line of its own here, while a br or p tag below ends a line
      // only if it holds something.
      if (ch == '\n') return true;
      put(static_cast<char>(ch));
      continue;
    }
    const int32_t tag = e->tag;
    if (tag == kTagPre) {
      if (kind == kHtmlStart) ++blockDepth_;
      // The end of a pre ends the block only when a pre was selected. For the page's own text,
      // whose parent is -1, reading goes on to the end of the page.
      if (kind == kHtmlEnd && --blockDepth_ <= 0 && selected_ >= 0 &&
          tables_[static_cast<size_t>(selected_)].kind == kHtmlKindText &&
          tables_[static_cast<size_t>(selected_)].parent >= 0) {
        endOfBlock_ = true;
        return held;
      }
    } else if (tag == kTagBr || tag == kTagP) {
      if (held) return true;
    }
  }
  return true;
}

bool html_tokenizer::read_row(std::string& text, int32_t& cells, char separator, char lineBreak,
                              size_t capacity, bool& cut) {
  text.clear();
  return readRowInto(&text, cells, separator, lineBreak, capacity, cut);
}

bool html_tokenizer::skip_row() {
  int32_t cells = 0;
  bool cut = false;
  return readRowInto(nullptr, cells, '\t', ' ', 0, cut);
}

bool html_tokenizer::read_line(std::string& text, size_t capacity, bool& cut) {
  text.clear();
  return readLineInto(&text, capacity, cut);
}

bool html_tokenizer::skip_line() {
  bool cut = false;
  return readLineInto(nullptr, 0, cut);
}

}  // namespace tamrix::dataset
