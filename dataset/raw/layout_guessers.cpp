/*
 * Samples the first lines of a stream and guesses how a data file is laid out: which characters
 * part the fields, how many fields a line has, and where the regular rows start. A LineSampler
 * turns the stream into lines or fixed records, and the guessers gather statistics over them. The
 * delimiter_guess that guess_delimiters returns is what guess_delimited_layout takes to count
 * fields, while guess_fixed_columns works alone from the columns the characters stand in. The
 * results are a format string and a skip count, in lines, or in bytes for fixed records. Each
 * guesser reads the stream anew and leaves it wherever its sampling stopped.
 */
#include "dataset/raw/layout_guessers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "dataset/raw/quoted_fields.h"
#include "dataset/raw/rawfile_engine.h"
#include "runtime/common/byte_stream.h"

namespace tamrix::dataset {
namespace {

constexpr size_t kChunk = 4096;
// Lines looked at for title lines before the data.
constexpr int32_t kDigitRatioLines = 60;
// How many lines guess_fixed_columns looks at for the start of the table: this many when the
// caller wants a skip count back, and kFirstLinesFixed when the records are of fixed length.
constexpr int32_t kFirstLinesWithSkip = 58;
constexpr int32_t kFirstLinesFixed = 8;
// The part of a line the guessers look at: a sample of many lines, each as
// long as the engine allows, would hold gigabytes.
constexpr size_t kLongestSampledLine = 1048576;

// Takes an unsigned char because std::isspace is undefined for negative values; 0xA0 is the
// no-break space of Latin-1. Tabs count as white here, which the blank runs in countLine depend
// on.
bool isWhite(unsigned char c) { return std::isspace(c) != 0 || c == 0xA0; }
bool isIn(const std::string& set, char c) { return c != '\0' && set.find(c) != std::string::npos; }
bool isDigitOrPoint(char c) { return (c >= '0' && c <= '9') || c == '.'; }
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// The lines of a sample, from a stream read in chunks: records of lines end
// at "\n", "\r\n" or a lone "\r"; fixed records are so many bytes each. A
// line is cut at kLongestSampledLine, so that a file without line ends
// cannot make the sample grow without bound.
class LineSampler {
 public:
  // Both arguments are kept by reference, so the stream and the settings must outlive the sampler.
  LineSampler(seekable_stream& stream, const sample_settings& sample) : stream_(stream), s_(sample) {}

  // From the start: skip lines (or bytes of fixed records) and then
  // `headerRecords` records.
  void position(int64_t skipUnits, int64_t headerRecords) {
    // Dropping the buffer and the end mark lets a sampler be positioned again after it has reached
    // the end; bytes left from the old place would otherwise be returned first.
    fill_ = used_ = 0;
    ended_ = false;
    if (s_.record_length > 0) {
      // For fixed records the skip is in bytes and the headers in records: a skip of 10 with 2
      // headers of 80 bytes lands on byte 170. The target is held to the stream's size, so that a
      // skip past the end gives no lines.
      const int64_t target = skipUnits + headerRecords * s_.record_length;
      stream_.seek_from(0, kSeekFromEnd);
      const int64_t size = stream_.tell();
      stream_.seek(std::min(target, size));
    } else {
      stream_.seek(0);
      std::string ignored;
      // Lines are skipped by reading them with next, so skipped and sampled lines follow the same
      // rules for line ends. A stream with fewer lines simply ends the loop.
      for (int64_t i = 0; i < skipUnits + headerRecords && next(ignored);) ++i;
    }
  }

  // The next line; false at the end of the stream.
  bool next(std::string& line) {
    line.clear();
    if (s_.record_length > 0) {
      // A record can lie across several buffers, so it is put together piece by piece. The last
      // record of the stream may come out shorter than record_length; only one with no bytes at
      // all ends the sample.
      while (static_cast<int32_t>(line.size()) < s_.record_length) {
        if (used_ == fill_ && !refill()) break;
        const size_t take = std::min<size_t>(fill_ - used_, s_.record_length - line.size());
        line.append(buffer_ + used_, take);
        used_ += take;
      }
      if (line.empty()) return false;
      if (s_.expand_tabs) expandTabs(line);
      return true;
    }
    // Tells an empty line from the end of the stream: "a\n\nb" gives "a", "" and "b", while the
    // end after a final line break gives no further line.
    bool any = false;
    for (;;) {
      if (used_ == fill_ && !refill()) break;
      any = true;
      const char c = buffer_[used_++];
      if (c == '\n') break;
      if (c == '\r') {
        // The "\r" may be the last byte of the buffer, so the next one is loaded before looking
        // for its "\n"; otherwise a pair split between two buffers would count as two line ends.
        // At the end of the stream refill leaves both positions at 0, and the test below fails.
        if (used_ == fill_) (void)refill();
        if (used_ < fill_ && buffer_[used_] == '\n') ++used_;
        break;
      }
      // Characters past the limit are read and dropped, not left in the stream, so the next call
      // still begins at the next line.
      if (line.size() < kLongestSampledLine) line += c;
    }
    if (!any) return false;
    if (s_.expand_tabs) expandTabs(line);
    return true;
  }

 private:
  bool refill() {
    // Once a read has returned nothing or failed, the stream is not asked again until position
    // clears the mark.
    if (ended_) return false;
    fill_ = used_ = 0;
    const int32_t got = stream_.read_chars(buffer_, static_cast<int32_t>(kChunk));
    if (got <= 0) {
      ended_ = true;
      return false;
    }
    fill_ = static_cast<size_t>(got);
    return true;
  }

  void expandTabs(std::string& line) const {
    if (line.find('\t') == std::string::npos || s_.tab_width <= 0) return;
    std::string out;
    for (const char c : line) {
      if (c != '\t') {
        out += c;
        continue;
      }
      const size_t w = static_cast<size_t>(s_.tab_width);
      // Pads to the next multiple of the tab width, by at least one blank. With a width of 8, a
      // tab after 3 characters adds (0 + 1) * 8 - 3 = 5 blanks, and a tab after 8 characters adds
      // 8.
      out.append((out.size() / w + 1) * w - out.size(), ' ');
    }
    line = std::move(out);
  }

  seekable_stream& stream_;
  const sample_settings& s_;
  char buffer_[kChunk];
  size_t fill_ = 0;
  size_t used_ = 0;
  bool ended_ = false;
};

// The sampled lines without their comments, as the records are read: a
// line of a comment alone is no line of the data and is dropped, and
// `rawIndex` (when given) receives each kept line's place in the sample.
std::vector<std::string> withoutComments(std::vector<std::string> lines, const sample_settings& s,
                                         std::vector<size_t>* rawIndex) {
  std::vector<std::string> kept;
  kept.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string& line = lines[i];
    // Fixed records keep their text whole, since cutting one would change its length. A blank line
    // without a comment is kept: only a line that is blank because its comment was cut is dropped.
    if (!s.comment_text.empty() && s.record_length == 0) {
      const size_t cut = line.find(s.comment_text);
      if (cut != std::string::npos) {
        line.resize(cut);
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
      }
    }
    kept.push_back(std::move(line));
    if (rawIndex != nullptr) rawIndex->push_back(i);
  }
  return kept;
}

// The sampled lines as records: a line that ends inside a double-quoted
// field goes on with the next ones until the quote closes (within a few
// lines), as the record reader reads them, so that a quoted line break
// splits no record. The break becomes a byte no delimiter guess counts.
std::vector<std::string> quotedRecords(const std::vector<std::string>& lines, const std::string& quotes) {
  if (quotes.find('"') == std::string::npos) return lines;
  constexpr size_t kMostJoined = 20;
  const auto quotesIn = [](const std::string& line) { return std::count(line.begin(), line.end(), '"'); };
  std::vector<std::string> records;
  records.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string record = lines[i];
    // An odd number of quotes means that a field is still open. A doubled quote inside a field
    // adds two and leaves the parity as it was.
    if (quotesIn(record) % 2 != 0) {
      std::string joined = record;
      for (size_t j = i + 1; j < lines.size() && j <= i + kMostJoined; ++j) {
        joined += '\x01' + lines[j];
        // The lines are taken together only once the quotes balance. If they do not within
        // kMostJoined lines, the first line stands alone and the next ones are looked at as
        // records of their own, so a stray quote costs one line and not the whole sample.
        if (quotesIn(joined) % 2 == 0) {
          record = std::move(joined);
          i = j;
          break;
        }
      }
    }
    records.push_back(std::move(record));
  }
  return records;
}

// `skip` is in lines, or in bytes for fixed records, whereas `headerRecords` is in lines or
// records. The result has at most `limit` lines and is empty when the stream ends before the
// start.
std::vector<std::string> readSample(seekable_stream& stream, const sample_settings& s, int64_t skip,
                                    int64_t headerRecords, int32_t limit) {
  LineSampler sampler(stream, s);
  sampler.position(skip, headerRecords);
  std::vector<std::string> lines;
  std::string line;
  while (static_cast<int32_t>(lines.size()) < limit && sampler.next(line)) lines.push_back(line);
  return lines;
}

// ---- delimiters ----

enum CountKind { kTabs, kCommas, kSemicolons, kBars, kBlankRuns, kDoubleRuns, kCountKinds };

// Totals for one line position of a record. `changes` adds up how much each count differs from the
// line before, so that changes / sum measures unsteadiness: counts of 3, 3 and 4 give a sum of 10,
// changes of 1 and a variation of 0.1.
struct Accumulator {
  double sum[kCountKinds] = {};
  double changes[kCountKinds] = {};
  int32_t previous[kCountKinds] = {};
  bool hasPrevious = false;
  int32_t lines = 0;

  void add(const int32_t (&counts)[kCountKinds]) {
    for (int32_t k = 0; k < kCountKinds; ++k) {
      sum[k] += counts[k];
      if (hasPrevious) changes[k] += std::abs(counts[k] - previous[k]);
      previous[k] = counts[k];
    }
    hasPrevious = true;
    ++lines;
  }
};

// Counts each kind of candidate outside quotes. White space counts as runs, not characters: "a  b
// c" has two blank runs, of which one is also a double run. A tab is white space too, so a lone
// tab between two words adds to both kTabs and kBlankRuns.
void countLine(std::string_view line, const std::string& quotes, int32_t (&counts)[kCountKinds]) {
  std::fill(std::begin(counts), std::end(counts), 0);
  // The line start counts as a character that is not white space.
  bool white = false;
  bool twoWhite = false;
  size_t i = 0;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\0' || c == '\r' || c == '\n') break;
    if (isIn(quotes, c)) {
      size_t j = i + 1;
      for (; j < line.size(); ++j) {
        if (line[j] == '\r' || line[j] == '\n') break;
        if (line[j] == c) {
          // A doubled quote stands for a quote within the field, so it is stepped over as a pair
          // and the search for the closing one goes on.
          if (j + 1 < line.size() && line[j + 1] == c) {
            ++j;
            continue;
          }
          break;
        }
      }
      // A quote that never closes is no quote ('s-Hertogenbosch).
      if (j < line.size() && line[j] == c) {
        // Moving to the closing quote hides what lies between the quotes. The field counts as a
        // character that is not white, so a run before it and a run after it stay two.
        i = j;
        white = twoWhite = false;
        continue;
      }
    }
    if (c == '\t') ++counts[kTabs];
    if (c == ',') ++counts[kCommas];
    if (c == ';') ++counts[kSemicolons];
    if (c == '|') ++counts[kBars];
    if (isWhite(static_cast<unsigned char>(c))) {
      if (!white) {
        ++counts[kBlankRuns];
      } else if (!twoWhite) {
        // Counted at the second white character only; twoWhite keeps a longer run from counting
        // again.
        ++counts[kDoubleRuns];
        twoWhite = true;
      }
      white = true;
    } else {
      white = twoWhite = false;
    }
  }
  // A run that reaches the end of the line parts no fields, so it is taken back. A line of blanks
  // alone ends at 0 for both kinds.
  if (white) --counts[kBlankRuns];
  if (twoWhite) --counts[kDoubleRuns];
}

// True when the candidate (mean c, variation cv) beats the winner (i, j).
bool beats(double c, double cv, double i, double j, bool strictJ) {
  // There are four ways to win: the winner does not occur at all; the candidate is perfectly
  // steady, the winner is not, and the candidate has 0.4 of its mean; it is steadier and has 0.7
  // of the mean; or it is more frequent and at most a quarter more unsteady. Commas with mean 3
  // and variation 0 beat blanks with mean 5 and variation 0.1, since 3 >= 2. Without strictJ, the
  // second way needs a variation of at least 0.1 in the winner.
  return (i == 0 && c > 0) || (cv == 0 && (strictJ ? j > 0 : j >= 0.1) && c >= 0.4 * i) ||
         (j > cv && c >= 0.7 * i) || (c > i && cv <= 1.25 * j);
}

// ---- fields of delimited lines ----

struct LineFields {
  int32_t length = 0;
  // The number of the last field that held any character: "a,,b,," gives 3, since the empty field
  // between others counts but those at the end do not.
  int32_t fields = 0;
  double digitRatio = 0;
};

// Measures one record under a given guess. The quotes matter only at the start of a field, after
// its leading blanks.
LineFields measureLine(std::string_view line, const delimiter_guess& d, const std::string& quotes) {
  LineFields out;
  size_t n = line.size();
  while (n > 0 && isIn(d.blank_chars, line[n - 1])) --n;
  out.length = static_cast<int32_t>(n);
  size_t at = 0;
  int32_t count = 0;
  // When the delimiter is itself among the blanks, skipping blanks here makes a whole run of them
  // act as one delimiter. With a comma, two in a row leave an empty field between them.
  for (;;) {
    while (at < n && isIn(d.blank_chars, line[at])) ++at;
    if (at >= n) break;
    ++count;
    const size_t start = at;
    if (isIn(quotes, line[at])) {
      const size_t close = line.find(line[at], at + 1);
      at = close == std::string_view::npos || close >= n ? n : close + 1;
    }
    while (at < n) {
      if (isIn(d.delimiter_chars, line[at])) {
        if (!d.merge_delimiters) break;
        // With merge_delimiters, a single blank belongs to the field and only two in a row end it,
        // so "New York  12" has two fields. The step of 2 below passes that pair, and the blank
        // skipping takes the rest of the run.
        if (at + 1 < n && isIn(d.delimiter_chars, line[at + 1])) break;
      }
      ++at;
    }
    // A field counts when it used any character before its delimiter.
    if (at > start) out.fields = count;
    if (at < n) at += d.merge_delimiters ? 2 : 1;
  }
  int32_t digitWords = 0;
  int32_t letterWords = 0;
  bool inWord = false;
  for (size_t i = 0; i < n; ++i) {
    const char c = line[i];
    // A blank parts words even where it is neither a delimiter nor listed as a blank, since the
    // ratio is about words and not fields.
    const bool separator = isIn(d.blank_chars, c) || isIn(d.delimiter_chars, c) || c == ' ';
    if (separator) {
      inWord = false;
      continue;
    }
    if (!inWord) {
      // Only the first character of a word decides its kind, so "-5" counts as neither.
      if (c >= '0' && c <= '9') ++digitWords;
      if (isLetter(c)) ++letterWords;
    }
    inWord = true;
  }
  // Words that begin with a digit per word that begins with a letter: "Year 2001 2002" gives 2.
  // With no letter words, 1000 stands for a line of numbers, and 0 for a line with neither, which
  // makes blank lines look like headings and not like data.
  out.digitRatio = letterWords > 0 ? static_cast<double>(digitWords) / letterWords : (digitWords > 0 ? 1000 : 0);
  return out;
}

// Works on the lengths in [from, to); an empty range gives 0 for both.
void meanAndDeviation(const std::vector<int32_t>& lengths, size_t from, size_t to, double& mean,
                      double& deviation) {
  mean = 0;
  deviation = 0;
  if (to <= from) return;
  for (size_t i = from; i < to; ++i) mean += lengths[i];
  mean /= static_cast<double>(to - from);
  for (size_t i = from; i < to; ++i) deviation += (lengths[i] - mean) * (lengths[i] - mean);
  deviation = std::sqrt(deviation / static_cast<double>(to - from));
  // A floor of 12% of the mean keeps rows of equal length from making every other length an
  // outlier: rows of 50 get a deviation of 6, so that three deviations allow 32 to 68.
  deviation = std::max(deviation, 0.12 * mean);
}

std::string countW(int32_t n) { return std::to_string(n) + "W"; }

}  // namespace

delimiter_guess guess_delimiters(seekable_stream& stream, const sample_settings& sample,
                                 const std::string& quote_chars, bool spreadsheetText) {
  const int32_t lines = std::max(sample.record_lines, 1);
  sample_settings s = sample;
  // The tabs must stay as they are, since they are one of the candidates.
  s.expand_tabs = false;
  std::vector<std::string> sampled =
      readSample(stream, s, s.record_length > 0 ? s.skip_count : s.skip_count,
                 static_cast<int64_t>(s.header_lines) * lines, std::max(s.scan_rows, 1));
  sampled = withoutComments(std::move(sampled), s, nullptr);
  // Joining would upset the line positions of records that take several lines, so it is left to
  // one-line records.
  if (lines == 1 && s.record_length == 0) sampled = quotedRecords(sampled, quote_chars);
  std::vector<Accumulator> positions(static_cast<size_t>(lines));
  // Whether each kind occurs on every line that holds anything.
  bool everyLine[kCountKinds];
  std::fill(std::begin(everyLine), std::end(everyLine), true);
  for (size_t i = 0; i < sampled.size(); ++i) {
    int32_t counts[kCountKinds];
    countLine(sampled[i], quote_chars, counts);
    // Each line position has its own accumulator, so that a line is compared with the same line of
    // the record before, not with its neighbour, which may rightly hold a different number of
    // fields.
    positions[i % static_cast<size_t>(lines)].add(counts);
    // Blank lines still count in the means but do not spoil everyLine. With an empty sample the
    // flags stay true, yet all means are 0 and nothing can win through beats.
    if (sampled[i].find_first_not_of(" \t") == std::string::npos) continue;
    for (int32_t k = 0; k < kCountKinds; ++k) everyLine[k] = everyLine[k] && counts[k] > 0;
  }
  Accumulator all;
  for (const Accumulator& a : positions) {
    for (int32_t k = 0; k < kCountKinds; ++k) {
      all.sum[k] += a.sum[k];
      all.changes[k] += a.changes[k];
    }
    all.lines += a.lines;
  }
  const double count = std::max(all.lines, 1);
  double mean[kCountKinds];
  double variation[kCountKinds];
  for (int32_t k = 0; k < kCountKinds; ++k) {
    mean[k] = all.sum[k] / count;
    // A kind that does not occur gets a variation of 1, so it does not pass for a perfectly steady
    // one.
    variation[k] = all.sum[k] > 0 ? all.changes[k] / all.sum[k] : 1;
  }
  const double t = mean[kTabs];
  const double tv = variation[kTabs];
  const double sb = mean[kBlankRuns];
  const double sv = variation[kBlankRuns];
  delimiter_guess out;
  if (spreadsheetText) {
    // Spreadsheets write a comma, or where the comma is the decimal point
    // a semicolon, and some a tab: the comma stands unless another of them,
    // found on every line, beats it as each beats the winner below.
    out.delimiter_chars = ",";
    out.blank_chars = " \t";
    double i = mean[kCommas];
    double j = variation[kCommas];
    if (everyLine[kSemicolons] && beats(mean[kSemicolons], variation[kSemicolons], i, j, true)) {
      out.delimiter_chars = ";";
      i = mean[kSemicolons];
      j = variation[kSemicolons];
    }
    if (everyLine[kTabs] && beats(t, tv, i, j, true)) {
      out.delimiter_chars = "\t";
      out.blank_chars = " ";
      i = t;
      j = tv;
    }
    if (everyLine[kBars] && beats(mean[kBars], variation[kBars], i, j, true)) {
      out.delimiter_chars = "|";
      out.blank_chars = " \t";
    }
    return out;
  }
  // From here i and j hold the mean and variation of the winner so far. The candidates are tried
  // in turn, each against the last winner, so the order of the blocks is part of the rule.
  double i = 0;
  double j = 0;
  // Blanks against tabs, by the tests of beats. Since tabs are also counted as blank runs, a
  // steady tab must hold its own: "a b\t1" and "c\t2" have blank runs 2 and 1, a variation of
  // 0.33, but one tab each, a variation of 0, so the tab stays.
  const bool blanks = all.sum[kTabs] == 0 || (sv == 0 && tv >= 0.1 && sb >= 0.4 * t) ||
                      (tv > sv && sb >= 0.7 * t) || (sb > t && sv <= 1.25 * tv);
  if (blanks) {
    out.delimiter_chars = t > 0 ? " \t" : " ";
    out.blank_chars = " \t";
    i = sb;
    j = sv;
  } else {
    out.delimiter_chars = "\t";
    out.blank_chars = " ";
    i = t;
    j = tv;
  }
  // Double runs win where single blanks vary, as with names of one or more words in columns set
  // apart by wider gaps. The winners further down must clear merge_delimiters again.
  if (beats(mean[kDoubleRuns], variation[kDoubleRuns], i, j, false)) {
    out.delimiter_chars = t > 0 ? " \t" : " ";
    out.blank_chars = " \t";
    out.merge_delimiters = true;
    i = mean[kDoubleRuns];
    j = variation[kDoubleRuns];
  }
  if (beats(mean[kCommas], variation[kCommas], i, j, true)) {
    out.delimiter_chars = ",";
    out.blank_chars = " \t";
    out.merge_delimiters = false;
    i = mean[kCommas];
    j = variation[kCommas];
  }
  // A semicolon, as the comma, where the comma is the decimal point.
  if (beats(mean[kSemicolons], variation[kSemicolons], i, j, true)) {
    out.delimiter_chars = ";";
    out.blank_chars = " \t";
    out.merge_delimiters = false;
    i = mean[kSemicolons];
    j = variation[kSemicolons];
  }
  // A bar, as databases and their exports write, where it is on every line.
  if (everyLine[kBars] && beats(mean[kBars], variation[kBars], i, j, true)) {
    out.delimiter_chars = "|";
    out.blank_chars = " \t";
    out.merge_delimiters = false;
  }
  return out;
}

std::string guess_delimited_layout(seekable_stream& stream, const sample_settings& sample,
                                   const delimiter_guess& delimiters, const std::string& quote_chars,
                                   int32_t& skip) {
  const int32_t lines = std::max(sample.record_lines, 1);
  std::vector<size_t> rawIndex;
  const std::vector<std::string> sampled = withoutComments(
      readSample(stream, sample, sample.skip_count, static_cast<int64_t>(sample.header_lines) * lines,
                 std::max(sample.scan_rows, 1)),
      sample, &rawIndex);
  // The lines before the regular data counted as the file holds them, its
  // comment lines among them.
  std::vector<size_t> firstLine;
  const auto rawLines = [&](int32_t record) {
    // Turns a record number into a count of lines in the file, through the record's first kept
    // line and that line's place in the raw sample. With no records at all, the number comes back
    // unchanged.
    if (record >= static_cast<int32_t>(firstLine.size())) return record;
    return static_cast<int32_t>(rawIndex[firstLine[static_cast<size_t>(record)]]);
  };
  std::vector<LineFields> measured;
  measured.reserve(sampled.size());
  for (size_t i = 0; i < sampled.size(); ++i) {
    // A line that ends inside a quoted field goes on with the next, as the
    // records are read.
    firstLine.push_back(i);
    std::string record = sampled[i];
    quote_scan scan;
    const std::string& blanks = delimiters.blank_chars;
    const std::string& cuts = delimiters.delimiter_chars;
    // Quoted line breaks are followed only for one-line records whose delimiters are not merged.
    // The same scan object goes from call to call, and each call starts at the text just added.
    if (lines == 1 && !delimiters.merge_delimiters &&
        scan_quoted_fields(record, 0, scan, blanks, cuts, quote_chars) == quote_end::kInside) {
      std::string joined = record;
      for (size_t j = i + 1; j < sampled.size(); ++j) {
        const size_t from = joined.size();
        joined += '\n' + sampled[j];
        scan.after_break = true;
        const quote_end end = scan_quoted_fields(joined, from, scan, blanks, cuts, quote_chars);
        // A broken or unclosed field leaves `record` as the single line it was, and `i` stays put,
        // so the lines tried are measured on their own.
        if (end == quote_end::kBroken) break;
        if (end == quote_end::kOutside) {
          record = std::move(joined);
          i = j;
          break;
        }
      }
    }
    measured.push_back(measureLine(record, delimiters, quote_chars));
  }
  while (!measured.empty() && measured.back().fields == 0) measured.pop_back();
  skip = 0;
  // For records of several lines the widest count at each position makes the format, as in "(3W /
  // 2W)", and no title lines are looked for, so skip stays 0.
  if (lines > 1) {
    std::vector<int32_t> most(static_cast<size_t>(lines), 0);
    for (size_t i = 0; i < measured.size(); ++i)
      most[i % static_cast<size_t>(lines)] = std::max(most[i % static_cast<size_t>(lines)], measured[i].fields);
    std::string format = "(";
    for (int32_t p = 0; p < lines; ++p) {
      if (p > 0) format += " / ";
      if (most[static_cast<size_t>(p)] > 0) format += countW(most[static_cast<size_t>(p)]);
    }
    return format + ")";
  }
  const auto n = static_cast<int32_t>(measured.size());
  int32_t largest = 0;
  for (const LineFields& f : measured) largest = std::max(largest, f.fields);
  // The longest run of lines with one field count: the first of equally
  // long runs.
  int32_t mode = 0;
  int32_t runStart = 0;
  int32_t runLength = 0;
  for (int32_t i = 0; i < n;) {
    int32_t k = i;
    while (k < n && measured[static_cast<size_t>(k)].fields == measured[static_cast<size_t>(i)].fields) ++k;
    if (k - i > runLength) {
      runLength = k - i;
      runStart = i;
      mode = measured[static_cast<size_t>(i)].fields;
    }
    i = k;
  }
  // The run of equal counts is taken for the table only if something stands above it within the
  // lines examined, and if it covers more than half of the lines or runs on to the last. If not,
  // the widest line sets the count and only leading comment lines are skipped.
  const bool titled = runStart >= 1 && runStart <= kDigitRatioLines - 1 &&
                      (runLength > n / 2.0 || (runLength >= 2 && runStart + runLength == n));
  if (!titled) {
    if (sample.record_length == 0) skip = rawLines(0);
    return countW(largest);
  }

  std::vector<int32_t> lengths;
  for (const LineFields& f : measured) lengths.push_back(f.length);
  double mean = 0;
  double deviation = 0;
  // The lengths are measured from the run downwards, so that the lines above, which are about to
  // be judged by them, do not distort them.
  meanAndDeviation(lengths, static_cast<size_t>(runStart), lengths.size(), mean, deviation);
  // Steps over empty lines directly above the run, so that k starts at the lowest line with text.
  // They are skipped with the titles unless a line above them is taken into the table.
  int32_t e = runStart;
  while (e > 0 && measured[static_cast<size_t>(e - 1)].fields == 0) --e;
  const auto headerLike = [&](int32_t k) {
    const LineFields& f = measured[static_cast<size_t>(k)];
    // A title has few numbers and a field count that does not fit the rows; mode and mode - 1 can
    // fit, the latter for a heading without a name for the row names.
    if (k >= kDigitRatioLines || f.digitRatio > 0.5) return false;
    return f.fields == 0 || (f.fields == 1 && mode > 1) || f.fields < mode - 1 || f.fields > mode;
  };
  int32_t start = runStart;
  bool added = false;
  // Climbs from the run and takes in headings until a title stops it. Say comma rows of 3 fields
  // follow "Sales report" and an empty line: the run starts at record 2, e becomes 1, and record 0
  // with its one field is a title, so start stays 2 and the result is "3W" with a skip of 2.
  for (int32_t k = e - 1; k >= 0; --k) {
    const LineFields& f = measured[static_cast<size_t>(k)];
    if (headerLike(k)) {
      // A line like a title ends the climb only if it is the first one or has another such line
      // above it. One standing alone below a line that fits may still be part of the heading, and
      // goes on to the length test.
      if (k == 0 || headerLike(k - 1) ||
          (mode == 2 && delimiters.delimiter_chars == delimiters.blank_chars && f.fields == 0))
        break;
    }
    // A header one field short of the rows below it names all but their
    // first field, the row names (R writes tables so): a heading, however
    // short its line.
    const bool rowNamedHeader = k == e - 1 && mode >= 3 && f.fields == mode - 1 && f.digitRatio <= 0.5;
    // With so few columns the field count says little, so a line whose length is far from that of
    // the rows is held to be text, unless it has more numbers than words.
    if (!rowNamedHeader && f.digitRatio <= 1 && mode <= 3 &&
        (f.length > mean + 3 * deviation || f.length < mean - 3 * deviation))
      break;
    start = k;
    added = true;
  }
  if (!added) start = runStart;
  skip = sample.record_length > 0 ? start * sample.record_length : rawLines(start);
  return countW(mode);
}

// ---- fixed columns ----

namespace {

// These are bits, so the mask of a column gathers the kinds seen there in all rows. codeOf
// compares masks by size, and relies on blank being the lowest bit and on letter, other and
// unprintable being the highest.
constexpr uint8_t kKindBlank = 1;
constexpr uint8_t kKindDigit = 2;
constexpr uint8_t kKindSign = 4;
constexpr uint8_t kKindExponent = 8;
constexpr uint8_t kKindLetter = 16;
constexpr uint8_t kKindOther = 32;
constexpr uint8_t kKindUnprintable = 64;

uint8_t kindOf(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  if (c == ' ') return kKindBlank;
  if (isDigitOrPoint(ch)) return kKindDigit;
  if (c == '+' || c == '-') return kKindSign;
  // A small d or e gets a kind of its own, so that the exponent in 1e5 does not make a column of
  // numbers look like text. Capitals count as letters.
  if (c == 'd' || c == 'e') return kKindExponent;
  if (std::isalpha(c) != 0 || c >= 0xC0) return kKindLetter;
  if (c > 0x20 && c != 0x7F) return kKindOther;
  return kKindUnprintable;
}

// Blanks and exponents may occur in a numeric column but do not make one: a column holding only
// "e" is not numeric.
bool isNumericMask(uint8_t m) {
  return (m & (kKindDigit | kKindSign)) != 0 && (m & (kKindLetter | kKindOther | kKindUnprintable)) == 0;
}

// Occupancy and kinds of every column over the sampled rows.
class ColumnStatistics {
 public:
  explicit ColumnStatistics(int32_t lines) : lines_(std::max(lines, 1)) {
    masks_.resize(static_cast<size_t>(lines_));
  }

  void add(const std::string& line) {
    // Rows are numbered across all line positions, and row % lines_ gives the position back. As
    // the numbers only grow, each list in occupied_ stays sorted, which the binary search in has
    // needs.
    const int32_t row = rows_++;
    const auto width = static_cast<int32_t>(line.size());
    longest_ = std::max(longest_, width);
    shortest_ = std::min(shortest_, width);
    std::vector<uint8_t>& mask = masks_[static_cast<size_t>(row % lines_)];
    if (static_cast<int32_t>(mask.size()) < width) mask.resize(static_cast<size_t>(width), 0);
    if (static_cast<int32_t>(occupied_.size()) < width) occupied_.resize(static_cast<size_t>(width));
    for (int32_t t = 0; t < width; ++t) {
      const char c = line[static_cast<size_t>(t)];
      mask[static_cast<size_t>(t)] |= kindOf(c);
      if (c != ' ') occupied_[static_cast<size_t>(t)].push_back(row);
    }
  }

  int32_t rows() const { return rows_; }
  int32_t longest() const { return longest_; }
  uint8_t mask(int32_t h, int32_t t) const {
    const std::vector<uint8_t>& m = masks_[static_cast<size_t>(h)];
    // A column that no row of this position reaches gives 0, which differs from a column of
    // blanks; codeOf marks it 'X', and the cutting stops there.
    return t >= 0 && t < static_cast<int32_t>(m.size()) ? m[static_cast<size_t>(t)] : 0;
  }
  // Whether every row of line position h with a character at t has one at
  // u (or at v when v is not -1).
  bool follows(int32_t h, int32_t t, int32_t u, int32_t v) const {
    const std::vector<int32_t>& at = occupied_[static_cast<size_t>(t)];
    for (const int32_t row : at) {
      // Rows of other line positions share the same lists and must be passed over. If no row of
      // position h has a character at t, the answer is true, so codeOf first checks that the
      // column holds more than blanks.
      if (row % lines_ != h) continue;
      if (!has(u, row) && (v < 0 || !has(v, row))) return false;
    }
    return true;
  }

 private:
  bool has(int32_t t, int32_t row) const {
    if (t < 0 || t >= static_cast<int32_t>(occupied_.size())) return false;
    const std::vector<int32_t>& rows = occupied_[static_cast<size_t>(t)];
    return std::binary_search(rows.begin(), rows.end(), row);
  }

  int32_t lines_;
  int32_t rows_ = 0;
  int32_t longest_ = 0;
  int32_t shortest_ = std::numeric_limits<int32_t>::max();
  std::vector<std::vector<uint8_t>> masks_;
  // Per column, the rows (in order) that hold a character other than a blank.
  std::vector<std::vector<int32_t>> occupied_;
};

std::string trimRight(std::string line) {
  while (!line.empty() && isWhite(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

// Compares the shape of two lines, not their text: of the places where either has a digit, point
// or letter, the share where both have the same sort. "12 ab" against "34 cd" gives 1, "ab12"
// against "1234" gives 0.5, and an empty line gives 0.
double similarity(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  int32_t same = 0;
  int32_t either = 0;
  for (size_t i = 0; i < n; ++i) {
    const bool da = isDigitOrPoint(a[i]);
    const bool db = isDigitOrPoint(b[i]);
    const bool la = isLetter(a[i]);
    const bool lb = isLetter(b[i]);
    if ((da && db) || (la && lb)) ++same;
    if (da || db || la || lb) ++either;
  }
  return either > 0 ? static_cast<double>(same) / either : 0;
}

double wordRatio(const std::string& line) {
  int32_t letterWords = 0;
  int32_t digitWords = 0;
  bool inWord = false;
  for (const char c : line) {
    if (isWhite(static_cast<unsigned char>(c))) {
      inWord = false;
      continue;
    }
    if (!inWord) {
      if (isLetter(c) || c == '_') ++letterWords;
      if (c >= '0' && c <= '9') ++digitWords;
    }
    inWord = true;
  }
  // Letter words per digit word; the 100 for a line without numbers marks it as pure text, and an
  // empty line gets it too.
  return digitWords > 0 ? static_cast<double>(letterWords) / digitWords : 100;
}

// The fields of one line position, as the columns that end them.
class FieldCutter {
 public:
  FieldCutter(const ColumnStatistics& stats, int32_t h, int32_t width)
      : stats_(stats), h_(h), width_(width), codes_(static_cast<size_t>(width), 'X'),
        ends_(static_cast<size_t>(width), false) {
    for (int32_t t = 0; t < width; ++t) codes_[static_cast<size_t>(t)] = codeOf(t);
  }

  // Walks the codes from left to right, and takes a field as a right-aligned part, then a '.', or
  // a left-aligned part. Rows of "  5", " 12" and "123" give "RR.", and "a", "ab" and "abc" give
  // ".LL"; each is one field.
  std::vector<bool> cut() {
    int32_t t = 0;
    int32_t lastEnd = -1;
    int32_t lastReached = -1;
    for (;;) {
      while (t < width_ && code(t) == ' ') ++t;
      if (t >= width_ || code(t) == 'X') {
        // Blank columns after the last field are given to it by moving its end. Blanks between
        // fields go to the field on their right, since only ends are recorded.
        if (lastEnd >= 0) {
          ends_[static_cast<size_t>(lastEnd)] = false;
          lastEnd = t - 1;
          ends_[static_cast<size_t>(lastEnd)] = true;
        }
        lastReached = -1;
        break;
      }
      const int32_t start = t;
      int32_t rights = 0;
      bool closed = false;
      if (code(t) == '.') {
        ++t;
      } else {
        while (t < width_ && (code(t) == 'R' || code(t) == 'B')) {
          if (code(t) == 'R') ++rights;
          ++t;
        }
        if (t < width_ && code(t) == '.') {
          ++t;
          closed = true;
        }
      }
      if (!closed) {
        int32_t lefts = 0;
        while (t < width_ && (code(t) == 'L' || code(t) == 'B')) {
          const bool isLeft = code(t) == 'L';
          ++t;
          // After two or more purely right-aligned columns, the first left-aligned one is the edge
          // of that field, so what follows starts a new one.
          if (isLeft && ++lefts == 1 && rights > 1) break;
        }
        // A left-aligned field keeps the blank columns behind it, where longer values than those
        // sampled would stand.
        if (lefts > 1)
          while (t < width_ && code(t) == ' ') ++t;
      }
      split(start, t);
      lastEnd = t - 1;
      lastReached = t - 1;
    }
    if (lastReached >= 0 && code(lastReached) != 'X') ends_[static_cast<size_t>(lastReached)] = true;
    return ends_;
  }

 private:
  char code(int32_t t) const { return codes_[static_cast<size_t>(t)]; }
  uint8_t mask(int32_t t) const { return stats_.mask(h_, t); }

  char codeOf(int32_t t) const {
    const uint8_t m = mask(t);
    if (m == 0) return 'X';
    if (m < 2) return ' ';
    // 'R' means that every row with a character here has one to the right as well, 'L' the same to
    // the left, and 'B' both. '.' has neither, like the last column of right-aligned numbers.
    const bool right = t < width_ - 1 && stats_.follows(h_, t, t + 1, -1);
    bool left = t > 0 && stats_.follows(h_, t, t - 1, -1);
    // In text a single blank between words would look like a field border. Where three columns in
    // a row hold text, it is enough that each row has a character in one of the two columns
    // before.
    if (!left && t > 1 && mask(t) >= kKindLetter && mask(t - 1) >= kKindLetter && mask(t - 2) >= kKindLetter)
      left = stats_.follows(h_, t, t - 1, t - 2);
    if (right && left) return 'B';
    if (right) return 'R';
    if (left) return 'L';
    return '.';
  }

  // Cuts a stretch again where text and numbers meet: "AB123" in every row becomes fields of 2 and
  // 3. The last cut falls on end - 1, which cut needs when it later moves lastEnd.
  void split(int32_t start, int32_t end) {
    int32_t c = start;
    while (c < end && mask(c) == kKindBlank) ++c;
    while (c < end) {
      int32_t stop = c;
      if (!isNumericMask(mask(c))) {
        while (stop < end && !isNumericMask(mask(stop))) ++stop;
      } else {
        stop = c + 1;
        while (stop < end) {
          const uint8_t m = mask(stop);
          const bool letter = (m & kKindLetter) != 0;
          // A sign column that also holds text, right after a column of digits alone, may end the
          // number. A column of signs alone, as in 2001-05-01, is numeric and does not, so such a
          // date stays one field.
          const bool signAfterDigits = (m & kKindSign) != 0 && (mask(stop - 1) & ~kKindDigit) == 0 &&
                                       !isNumericMask(m);
          if (!letter && !signAfterDigits) {
            ++stop;
            continue;
          }
          // A sign followed by letters, as in dates with month names, joins the text to the field
          // up to the next numeric column.
          if ((m & kKindSign) != 0 && stop + 1 < end && (mask(stop + 1) & kKindLetter) != 0) {
            int32_t next = stop + 1;
            while (next < end && !isNumericMask(mask(next))) ++next;
            stop = next;
            continue;
          }
          break;
        }
      }
      ends_[static_cast<size_t>(stop - 1)] = true;
      c = stop;
      while (c < end && mask(c) == kKindBlank) ++c;
    }
  }

  const ColumnStatistics& stats_;
  int32_t h_;
  int32_t width_;
  std::vector<char> codes_;
  std::vector<bool> ends_;
};

// The share of a line's white space that lies at the edges of the fields.
double edgeShare(const std::string& line, const std::vector<std::pair<int32_t, int32_t>>& fields) {
  // A title has its blanks between words, wherever they fall, while table rows have them at the
  // field borders. With fields of columns 0-4 and 5-9, "a b c d e" has one of its four blanks at
  // an edge, a share of 0.25. A line without blanks gets 1.
  int32_t white = 0;
  int32_t atEdges = 0;
  for (size_t i = 0; i < line.size(); ++i)
    if (isWhite(static_cast<unsigned char>(line[i]))) ++white;
  if (white == 0) return 1;
  for (const auto& [from, to] : fields) {
    int32_t a = from;
    while (a < to && a < static_cast<int32_t>(line.size()) && isWhite(static_cast<unsigned char>(line[static_cast<size_t>(a)]))) {
      ++atEdges;
      ++a;
    }
    int32_t b = std::min(to, static_cast<int32_t>(line.size())) - 1;
    // The bound b >= a keeps the blanks of an all-blank field from being counted from both ends.
    while (b >= a && isWhite(static_cast<unsigned char>(line[static_cast<size_t>(b)]))) {
      ++atEdges;
      --b;
    }
  }
  return static_cast<double>(atEdges) / white;
}

}  // namespace

std::string guess_fixed_columns(seekable_stream& stream, const sample_settings& sample, bool findStart,
                                int32_t* skip) {
  sample_settings s = sample;
  // The tabs must become blanks here, since fields are found by the column a character stands in.
  s.expand_tabs = true;
  const int32_t lines = std::max(s.record_lines, 1);
  const bool fixedRecords = s.record_length > 0;
  const bool lookForStart = findStart && lines == 1;

  // The first lines, for where the regular table starts.
  std::vector<std::string> first;
  int32_t blockStart = 0;
  double mean = 0;
  double deviation = 0;
  if (lookForStart) {
    const int32_t n = fixedRecords ? kFirstLinesFixed : (skip != nullptr ? kFirstLinesWithSkip : s.skip_count + 8);
    for (std::string& line : readSample(stream, s, s.skip_count, 0, n)) first.push_back(trimRight(std::move(line)));
    std::vector<double> similar(first.size(), 1);
    std::vector<double> words(first.size(), 100);
    for (size_t i = 0; i < first.size(); ++i) {
      if (i > 0) similar[i] = similarity(first[i - 1], first[i]);
      words[i] = wordRatio(first[i]);
    }
    double below = 0;
    // Goes up from the last line and stops where a line resembles the one above far less than the
    // lines below resemble each other, provided the line above has at least as many words as
    // numbers. With similarities of 1, 1, 1 and then 0.2, the mean is 0.8, and 0.2 < 0.4 puts the
    // block start there. If nothing is found it stays 0.
    for (size_t i = first.size(); i-- > 1;) {
      below += similar[i];
      const double meanBelow = below / static_cast<double>(first.size() - i);
      if (similar[i] < meanBelow / 2 && words[i - 1] >= 1) {
        blockStart = static_cast<int32_t>(i);
        break;
      }
    }
    std::vector<int32_t> lengths;
    for (const std::string& line : first) lengths.push_back(static_cast<int32_t>(line.size()));
    meanAndDeviation(lengths, static_cast<size_t>(blockStart), lengths.size(), mean, deviation);
  }

  ColumnStatistics stats(lines);
  {
    LineSampler sampler(stream, s);
    if (lookForStart) {
      // The statistics read the stream a second time, from the block on, so that title lines do
      // not blur the columns. If no start is sought, the given header lines are passed over
      // instead.
      sampler.position(s.skip_count + (fixedRecords ? static_cast<int64_t>(blockStart) * s.record_length : blockStart), 0);
    } else {
      sampler.position(s.skip_count, static_cast<int64_t>(s.header_lines) * lines);
    }
    std::string line;
    for (int32_t i = 0; i < std::max(s.scan_rows, 1) && sampler.next(line); ++i) stats.add(line);
  }

  int32_t width = stats.longest();
  std::vector<std::vector<bool>> ends;
  // All positions share the width of the longest line, and the cutter stops early where its own
  // lines are shorter.
  for (int32_t h = 0; h < lines; ++h) ends.push_back(FieldCutter(stats, h, width).cut());

  int32_t dataStart = blockStart;
  if (skip != nullptr) {
    if (lines > 1 || blockStart == 0 || !lookForStart) {
      *skip = findStart ? 0 : s.skip_count;
      if (!findStart) *skip = s.skip_count;
    } else {
      std::vector<std::pair<int32_t, int32_t>> fields;
      int32_t from = 0;
      for (int32_t t = 0; t < width; ++t)
        if (ends[0][static_cast<size_t>(t)]) {
          fields.emplace_back(from, t + 1);
          from = t + 1;
        }
      // With a single field the place of the blanks tells nothing, so the lines above join the
      // table until one is empty or far longer than the rows.
      if (fields.size() <= 1) {
        int32_t k = blockStart - 1;
        for (; k >= 0; --k) {
          const std::string& line = first[static_cast<size_t>(k)];
          if (line.empty() || (line.size() > 15 && static_cast<double>(line.size()) > 3 * (mean + deviation))) break;
        }
        dataStart = k + 1;
      } else {
        std::vector<double> shares;
        for (int32_t k = 0; k < blockStart; ++k) shares.push_back(edgeShare(first[static_cast<size_t>(k)], fields));
        // The lines below the one looked at, the lowest counted twice.
        double sum = blockStart > 0 ? 2 * shares.back() : 0;
        int32_t counted = blockStart > 0 ? 2 : 0;
        int32_t k = blockStart - 1;
        for (; k >= 0; --k) {
          const double share = shares[static_cast<size_t>(k)];
          const double length = static_cast<double>(first[static_cast<size_t>(k)].size());
          const double meanShare = counted > 0 ? sum / counted : share;
          // The climb over the lines above the block stops at a line whose blanks lie much less at
          // field edges than those below it, or whose length is out of line. The lowest line is
          // compared with its own share, so only its length can stop the climb there.
          if (share < meanShare / 2 || length > mean + 3 * deviation || length < mean - 3 * deviation) break;
          sum += share;
          ++counted;
        }
        dataStart = k + 1;
      }
      *skip = s.skip_count + (fixedRecords ? dataStart * s.record_length : dataStart);
    }
  }
  if (lookForStart && dataStart < blockStart) {
    int32_t longestAbove = 0;
    for (int32_t k = dataStart; k < blockStart; ++k)
      longestAbove = std::max(longestAbove, static_cast<int32_t>(first[static_cast<size_t>(k)].size()));
    // Headings taken into the table may be longer than the rows, and the last field must reach
    // their end. With rows of 20 and a heading of 26, the last end moves from column 19 to 25 and
    // that field grows by 6.
    if (longestAbove > width && width > 0) {
      for (std::vector<bool>& e : ends) {
        const bool endedLast = e[static_cast<size_t>(width - 1)];
        e.resize(static_cast<size_t>(longestAbove), false);
        if (endedLast) {
          e[static_cast<size_t>(width - 1)] = false;
          e[static_cast<size_t>(longestAbove - 1)] = true;
        }
      }
      width = longestAbove;
    }
  }

  std::string format = "(";
  bool firstItem = true;
  for (int32_t h = 0; h < lines; ++h) {
    int32_t previous = -1;
    bool firstOfLine = true;
    for (int32_t t = 0; t < static_cast<int32_t>(ends[static_cast<size_t>(h)].size()); ++t) {
      if (!ends[static_cast<size_t>(h)][static_cast<size_t>(t)]) continue;
      if (!firstItem) format += firstOfLine && h > 0 ? " / " : ",";
      // The width is the distance from the end before, and starting from -1 makes the first one
      // right: ends at 4 and 9 give "(W5,W5)". The number after the W is a width, unlike the count
      // that countW puts before it. An empty sample gives "()".
      format += "W" + std::to_string(t - previous);
      previous = t;
      firstItem = false;
      firstOfLine = false;
    }
  }
  return format + ")";
}

}  // namespace tamrix::dataset
