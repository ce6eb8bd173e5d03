#pragma once
// The texts that travel between the engine and the KVBPro server program:
// the series as the service describes it, read from a download reply or a
// line of a directory listing, and turned into the engine's headers and
// records; the service's frequency and conversion numbers; the download
// request's AFTER clause; and the translation of the engine's queries into
// the service's search syntax.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

struct record_header;
struct data_record;

inline constexpr int32_t kErrorKvbSyntax = 1106;  // "KVBPro syntax error: %"

// The field order of every download, fixed by the layout command the link
// sends when it connects.
inline constexpr const char* kKvbproLayoutCommand =
    "LAYOUT>SERIESNAME,BANKNAME,LONGNAME,DOC1,DOC2,DOC3,DOC4,DOC5,DOC6,DOC7,DOC8,UPDDATE,UPDTIME,SOURCEFREQ,"
    "WEEKEND,STARTYEAR,STARTPERIOD,ENDYEAR,ENDPERIOD,NUMBEROBS,CONVTECH,DISTTECH,DATA";

// A series as the KVBPro service describes it.
struct kvbpro_series {
  std::string name;
  std::string bank;
  std::string long_name;
  std::string note1;
  std::string note2;
  // DOC3 to DOC8, each that is not empty followed by CR LF.
  std::string notes;
  int32_t update_date = 0;  // YYMMDD
  int32_t update_time = 0;  // HHMMSS
  int32_t frequency = 0;    // a KVBPro frequency number
  int32_t weekday = 0;
  int32_t start_year = 0;
  int32_t start_period = 0;
  int32_t end_year = 0;
  int32_t end_period = 0;
  int32_t observations = 0;
  int32_t conversion = 0;
  int32_t distribution = 0;
  std::vector<double> values;
};

// A download reply in the layout's field order. The reply's terminator
// bytes (Ctrl-Z, CR and LF at its end) are cut before the values are read,
// so that a last value "NA" is missing rather than 0. False when the reply
// does not hold exactly NUMBEROBS values (at least one) after DISTTECH.
[[nodiscard]] bool kvbpro_parse_download(std::string_view reply, kvbpro_series& series);

// One line of a directory listing:
//   text1 {NAME} text2 |@BANK,UPDDATE,UPDTIME,n,CONVTECH,DISTTECH|group...
// each group freq,weekday,obs,startyear,startperiod,endyear,endperiod; the
// highest frequency's group wins. False for a line that does not end right
// after a complete group.
[[nodiscard]] bool kvbpro_parse_listing_line(std::string_view line, kvbpro_series& series);

// A description "a; b" becomes "b a".
[[nodiscard]] std::string kvbpro_arrange_description(std::string_view description);

// The request text of a frequency number; "?" for a number without one.
[[nodiscard]] std::string kvbpro_frequency_text(int32_t number, int32_t weekday);
// The number (and weekday of "W@" texts) of a request text, upper-cased;
// false for an empty or unknown text.
[[nodiscard]] bool kvbpro_frequency_number(std::string_view text, int32_t& number, int32_t& weekday);
// The engine frequency code of a number (10 for none) and back (-1).
[[nodiscard]] int32_t kvbpro_engine_frequency(int32_t number);
[[nodiscard]] int32_t kvbpro_number_of_engine(int32_t code);
[[nodiscard]] int32_t kvbpro_high_to_low(int32_t conversion);
[[nodiscard]] int32_t kvbpro_low_to_high(int32_t distribution);

// "_" and "@" swapped between the engine's names and the service's.
[[nodiscard]] std::string kvbpro_service_name(std::string_view engine_name);
[[nodiscard]] std::string kvbpro_engine_name(std::string_view service_name);

// The header of a series; false when its dates and count disagree.
[[nodiscard]] bool kvbpro_to_header(const kvbpro_series& series, record_header& header);
// The header and the values; false likewise.
[[nodiscard]] bool kvbpro_to_record(const kvbpro_series& series, data_record& record);

// The AFTER clause of a download of what changed after a time (seconds
// since 1970), by the server's major version: ",AFTER=" and the local time
// one second later.
[[nodiscard]] std::string kvbpro_after_clause(int32_t major_version, int64_t after_time);

// The service's search text of an engine query: name and description
// clauses joined by "and". 1106 with the reason for anything else.
[[nodiscard]] std::string kvbpro_translate_query(std::string_view query);

}  // namespace tamrix
