#pragma once
// The frames that carry requests to the R link's interpreter and its answers
// back, over the two named pipes of the link (README: "The R link's data
// route"). Every number is little-endian.
//
// A frame is a 32-bit body size, at most kMaxFrameBytes, then the body: a
// 32-bit kind, then what the kind carries. A text is a 32-bit byte count
// (-1: R's NA) and that many UTF-8 bytes. A value is a 32-bit R type, a
// 32-bit element count, the elements (logicals and integers 32-bit with
// INT_MIN for NA, doubles 64-bit with R's NA pattern, texts, or for a list
// one value each), then a 32-bit attribute count and per attribute its name
// (a text) and its value. Only the attributes "names", "dim", "dimnames",
// "class", "levels", "tsp" and "row.names" travel.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tamrix::rlink {

inline constexpr uint32_t kMaxFrameBytes = 1u << 30;
inline constexpr int32_t kMaxDepth = 64;

// Request kinds, to R.
inline constexpr int32_t kRequestEvaluate = 1;     // text: an answer kAnswerValue or kAnswerError
inline constexpr int32_t kRequestExecute = 2;      // text: kAnswerOk or kAnswerError
inline constexpr int32_t kRequestSetSymbol = 3;    // text, value: kAnswerOk or kAnswerError
inline constexpr int32_t kRequestInformation = 4;  // 32-bit item: kAnswerText
inline constexpr int32_t kRequestClose = 5;        // no answer; R ends

// Answer kinds, from R.
inline constexpr int32_t kAnswerOk = 0;
inline constexpr int32_t kAnswerValue = 1;  // a value
inline constexpr int32_t kAnswerError = 2;  // a text: R's message
inline constexpr int32_t kAnswerText = 3;   // a text
inline constexpr int32_t kAnswerReady = 4;  // R's first frame once the link script runs

enum class RType : int32_t { kNull = 0, kLogical = 1, kInteger = 2, kDouble = 3, kCharacter = 4, kList = 5 };

inline constexpr int32_t kNaInteger = INT32_MIN;
// R's NA_real_: a NaN whose low word is 1954.
inline constexpr uint64_t kNaRealBits = 0x7FF00000000007A2ull;

struct RAttribute;

struct RValue {
  RType type = RType::kNull;
  std::vector<int32_t> integers;  // logical and integer
  std::vector<double> doubles;
  std::vector<std::optional<std::string>> texts;  // UTF-8; nullopt is NA
  std::vector<RValue> elements;                   // list
  // A vector of a type declared but not yet defined, which the standard
  // allows for vector alone; a pair would need RValue complete here.
  std::vector<RAttribute> attributes;

  int64_t length() const;
  const RValue* attribute(std::string_view name) const;
};

// One named attribute of a value ("dim", "names", ...).
struct RAttribute {
  std::string name;
  RValue value;
};

bool isRNa(double value);

// Building a request body.
class FrameWriter {
 public:
  void putInt(int32_t value);
  void putDouble(double value);
  void putText(const std::optional<std::string>& text);
  void putValue(const RValue& value);
  // The body with its size in front.
  std::string frame() const;

 private:
  std::string body_;
};

// Reading one answer body. Every count is checked against the bytes that
// remain before anything is allocated, so a frame cannot make the reader
// allocate more than its own size allows.
class FrameReader {
 public:
  explicit FrameReader(std::string_view body) : body_(body) {}
  bool readInt(int32_t& value);
  bool readDouble(double& value);
  bool readText(std::optional<std::string>& text);
  bool readValue(RValue& value, int32_t depth = 0);
  bool atEnd() const { return position_ == body_.size(); }
  const std::string& failure() const { return failure_; }

 private:
  bool fail(std::string_view why);
  size_t remaining() const { return body_.size() - position_; }

  std::string_view body_;
  size_t position_ = 0;
  std::string failure_;
};

// One whole answer: its kind and what it carries. False with the reason for
// a body that is not a well-formed answer.
struct Answer {
  int32_t kind = -1;
  std::optional<std::string> text;
  RValue value;
};
bool parseAnswer(std::string_view body, Answer& answer, std::string& failure);

// The size prefix of a frame; false for a size above kMaxFrameBytes.
bool frameSizeOf(const unsigned char bytes[4], uint32_t& size);

}  // namespace tamrix::rlink
