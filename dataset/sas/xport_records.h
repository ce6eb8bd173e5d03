#pragma once
// The byte layout of transport libraries: 80-byte records holding header
// texts, variable descriptors (NAMESTRs of 140 bytes, or 136 in older
// files) and observations whose numbers are the leading bytes of
// big-endian IBM doubles. Everything here works on byte spans so that the
// library dataset and the tests share one reading of every field.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tamrix::dataset {

inline constexpr int32_t kXportRecordLength = 80;
inline constexpr int32_t kXportMaxVariables = 32767;

// The header records, each 80 bytes as they stand in the file.
inline constexpr std::string_view kXportLibraryHeader =
    "HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!000000000000000000000000000000  ";
inline constexpr std::string_view kXportMemberHeader =
    "HEADER RECORD*******MEMBER  HEADER RECORD!!!!!!!000000000000000001600000000140  ";
inline constexpr std::string_view kXportDescriptorHeader =
    "HEADER RECORD*******DSCRPTR HEADER RECORD!!!!!!!000000000000000000000000000000  ";
inline constexpr std::string_view kXportNamestrHeader =
    "HEADER RECORD*******NAMESTR HEADER RECORD!!!!!!!000000000000000000000000000000  ";
inline constexpr std::string_view kXportObservationHeader =
    "HEADER RECORD*******OBS     HEADER RECORD!!!!!!!000000000000000000000000000000  ";

// What a header record is, judged by as many leading bytes as the readers
// compare (78 for most, 74 for a member header met while skipping data).
enum class XportRecordKind { other, library, member, descriptor, namestr, observation };
[[nodiscard]] XportRecordKind classifyXportRecord(std::span<const uint8_t> record);

// The NAMESTR length a member header announces in bytes 73-77: 140 or 136,
// nothing for any other text.
[[nodiscard]] std::optional<int32_t> xportNamestrLength(std::span<const uint8_t> record);
// The variable count of a NAMESTR header (digits at bytes 53-57), nothing
// when the fixed parts differ or the digits do not read.
[[nodiscard]] std::optional<int32_t> xportVariableCount(std::span<const uint8_t> record);
// A NAMESTR header record for n variables (five digits at bytes 53-57).
[[nodiscard]] std::array<uint8_t, 80> makeXportNamestrHeader(int32_t count);

// What kind of value a numeric variable holds by its format name: 0 plain,
// 1 date, 2 time of day, 3 date and time.
[[nodiscard]] int32_t sasDateKind(std::string_view formatName);

// One variable descriptor with its fields in file order.
struct SasNamestr {
  bool set = false;
  int16_t ntype = 1;
  int16_t nhfun = 0;
  int16_t nlng = 8;
  int16_t nvar0 = 0;
  std::array<char, 8> nname = blanks<8>();
  std::array<char, 40> nlabel = blanks<40>();
  std::array<char, 8> nform = blanks<8>();
  int16_t nfl = 8;
  int16_t nfd = 0;
  int16_t nfj = 1;
  int16_t nfill = 0;
  std::array<char, 8> niform = blanks<8>();
  int16_t nifl = 8;
  int16_t nifd = 0;
  int32_t npos = 0;
  std::array<uint8_t, 52> rest{};
  int32_t kind = 0;

  template <size_t N>
  static constexpr std::array<char, N> blanks() {
    std::array<char, N> text{};
    text.fill(' ');
    return text;
  }
};

// Reads a NAMESTR of 140 or 136 bytes (the rest shorter by 4); the date
// kind follows from nform. False when the span is too short, the length is
// neither form, ntype is neither 1 nor 2, or nlng cannot hold a value of
// that type (numbers 2 to 8 bytes, text 1 to 32767).
[[nodiscard]] bool decodeSasNamestr(std::span<const uint8_t> bytes, int32_t length, SasNamestr& out);
// Writes a NAMESTR in the given length into the first bytes of out.
void encodeSasNamestr(const SasNamestr& namestr, int32_t length, std::span<uint8_t> out);

// A trimmed field text (trailing blanks and NULs dropped).
[[nodiscard]] std::string trimmedXportText(std::span<const char> field);

// A numeric observation value: the first n bytes (2 to 8) of the IBM
// double, the cut bytes taken as zero.
[[nodiscard]] uint64_t widenXportNumber(std::span<const uint8_t> bytes);
void narrowXportNumber(uint64_t ibm, std::span<uint8_t> out);

// The 16-character stamp "DDMONYY:HH:MI:SS" of a C time value in local
// time, and back (nothing when the text does not read).
[[nodiscard]] std::string formatXportStamp(int64_t time);
[[nodiscard]] std::optional<int64_t> parseXportStamp(std::string_view stamp);

}  // namespace tamrix::dataset
