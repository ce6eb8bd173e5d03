#include "dbengine/native/legal_names.h"

#include <algorithm>
#include <array>
#include <string>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/native/record_file.h"
#include "dbengine/query/field_layout.h"
#include "dbengine/query/field_value.h"
#include "runtime/text/case_rules.h"

namespace tamrix {
namespace {

constexpr std::array<std::string_view, 32> kReservedNames = {
    "d",    "exp",  "log",   "sin",  "cos",  "cnorm", "prn", "dlog", "dnorm", "con",     "com1",
    "com2", "lpt1", "lpt2",  "na",   "nrnd", "rnd",   "sqr", "abs",  "logit", "ar",      "ma",
    "sar",  "sma",  "garch", "then", "else", "endif", "and", "or",   "not",   "untitled"};

// The longest object name a workfile holds.
constexpr int32_t kWorkfileNameWidth = 24;
// The record file versions new databases are made with.
constexpr int32_t kNewestVersion = 400;
constexpr int32_t kOlderVersion = 200;

bool isAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isExtra(unsigned char c, std::string_view extras) {
  return c != 0 && extras.find(static_cast<char>(c)) != std::string_view::npos;
}

constexpr size_t longestReservedName() {
  size_t longest = 0;
  for (const std::string_view name : kReservedNames) longest = std::max(longest, name.size());
  return longest;
}
constexpr size_t kLongestReservedName = longestReservedName();

// Whether the name, in any case, is reserved; lowered in a buffer of its
// own, for every lookup of an object by name asks it.
bool isReservedText(std::string_view text) {
  if (text.size() > kLongestReservedName) return false;
  char lower[kLongestReservedName];
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const std::string_view lowered(lower, text.size());
  return std::find(kReservedNames.begin(), kReservedNames.end(), lowered) != kReservedNames.end();
}

}  // namespace

bool is_reserved_object_name(const counted_string& lower_name) {
  return std::find(kReservedNames.begin(), kReservedNames.end(), lower_name.view()) != kReservedNames.end();
}

bool is_legal_native_name(const char* characters, int32_t length, int32_t width) {
  while (length > 0 && characters[length - 1] == ' ') --length;
  if (length == 0 || length > width) return false;
  const auto* c = reinterpret_cast<const unsigned char*>(characters);
  if (!isAsciiLetter(c[0]) && c[0] != '_') return false;
  for (int32_t i = 1; i < length; ++i) {
    if (!isAsciiLetter(c[i]) && !isDigit(c[i]) && !isExtra(c[i], kNativeNameExtras)) return false;
  }
  return !isReservedText(std::string_view(characters, static_cast<size_t>(length)));
}

int32_t make_legal_native_name(counted_string& name, int32_t width, std::string_view extras) {
  const char replacement = extras.empty() ? '_' : extras.front();
  std::string text(name.view());
  const size_t backslash = text.find('\\');
  if (backslash != std::string::npos) text.erase(0, backslash + 1);
  bool changed = false;
  if (!text.empty()) {
    const bool allDigits =
        std::all_of(text.begin(), text.end(), [](char c) { return isDigit(static_cast<unsigned char>(c)); });
    if (allDigits) {
      text.insert(0, "num");
      changed = true;
    } else {
      if (isDigit(static_cast<unsigned char>(text[0]))) {
        text.insert(0, "_");
        changed = true;
      }
      for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool fits =
            i == 0 ? isAsciiLetter(c) || c == '_' : isAsciiLetter(c) || isDigit(c) || isExtra(c, extras);
        if (fits) continue;
        const auto plain = static_cast<unsigned char>(foldAccent(static_cast<char>(c)));
        text[i] = isAsciiLetter(plain) ? static_cast<char>(plain) : i == 0 ? '_' : replacement;
        changed = true;
      }
    }
    if (isReservedText(text)) {
      text.insert(0, "_");
      changed = true;
    }
    if (width >= 0 && static_cast<int32_t>(text.size()) > width) {
      text.resize(static_cast<size_t>(width));
      changed = true;
    }
  }
  name = counted_string(std::string_view(text));
  return changed ? 1 : 0;
}

int32_t native_name_width(int32_t format_id) {
  int32_t version = 0;
  if (format_id == TX_FORMAT_ID_NATIVE) version = kNewestVersion;
  if (format_id == recordfile::kOlderFormatId) version = kOlderVersion;
  const field_layout* layout = version == 0 ? nullptr : field_layout_for_version(version);
  if (layout == nullptr) return 0;
  return field_type_width(layout->row(layout->special_row(specialrow::kName)).type);
}

int32_t legal_name_rule(counted_string& name, int32_t format_id, const counted_string* extras) {
  if (format_id != TX_FORMAT_ID_NATIVE) return 0;
  const std::string_view chosen =
      extras != nullptr && extras->length() > 0 ? extras->view() : kNativeNameExtras;
  return make_legal_native_name(name, native_name_width(format_id), chosen);
}

int32_t workfile_legal_name(counted_string& name, int32_t destination_format, const counted_string*) {
  if (destination_format != TX_FORMAT_ID_WORKFILE) return 0;
  return make_legal_native_name(name, kWorkfileNameWidth, kNativeNameExtras);
}

}  // namespace tamrix
