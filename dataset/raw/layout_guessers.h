#pragma once
// The guessers that fill in what a text file's options leave open: which
// characters delimit its fields, how many fields a delimited line holds,
// where fixed columns begin and end, and how many title lines stand before
// the regular data. Each reads a sample of the stream from the position the
// skip and heading counts give, and leaves the stream anywhere; the engine
// rewinds before it reads rows.

#include <cstdint>
#include <string>

namespace tamrix {
class seekable_stream;
}

namespace tamrix::dataset {

// Where a sample starts and how it is cut into lines.
struct sample_settings {
  int32_t scan_rows = 300;
  int32_t skip_count = 0;
  int32_t header_lines = 0;
  // Bytes of a fixed record; 0 for records of lines.
  int32_t record_length = 0;
  int32_t record_lines = 1;
  bool expand_tabs = false;
  int32_t tab_width = 8;
  // The text that starts a comment: it and the rest of its line are no
  // data, and a line of a comment alone is no line of the sample, as the
  // records are read.
  std::string comment_text;
};

// What the delimiter guesser found: the delimiting and blank characters and
// whether runs of delimiters merge.
struct delimiter_guess {
  std::string delimiter_chars;
  std::string blank_chars;
  bool merge_delimiters = false;
};

// Chooses comma, semicolon, tab, blank, blank and tab, or the merged blank
// forms from how regularly each occurs from line to line. With
// `spreadsheetText` (a file named as a spreadsheet's text export) only the
// comma, the semicolon and the tab are candidates, the comma the default.
delimiter_guess guess_delimiters(seekable_stream& stream, const sample_settings& sample,
                                 const std::string& quote_chars, bool spreadsheetText = false);

// A format statement of n "W" items ("5W"; "(3W / 2W)" for records of
// several lines) from the fields of the sampled lines; `skip` gets the
// lines (bytes for fixed records) before the regular data.
std::string guess_delimited_layout(seekable_stream& stream, const sample_settings& sample,
                                   const delimiter_guess& delimiters, const std::string& quote_chars,
                                   int32_t& skip);

// A format statement of W items such as "(W8,W12,W6)" from where the
// sampled lines hold characters and of which kinds. With `findStart` the
// first line of the regular table is looked for and `skip`, when given,
// receives the lines (bytes for fixed records) before it.
std::string guess_fixed_columns(seekable_stream& stream, const sample_settings& sample, bool findStart,
                                int32_t* skip);

}  // namespace tamrix::dataset
