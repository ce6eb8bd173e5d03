#pragma once
// The link to a word processor that holds an output file open: printed
// output that cannot be written to such a file is appended to the open
// document instead, over the DDE link to the word processor's service
// "Winword". Where no such service runs, every call answers 0.

#include <cstdint>
#include <string_view>

namespace tamrix {

class vstring;

inline constexpr std::string_view kWordIsOpenItem = "_IsOpen";
inline constexpr std::string_view kWordEndOfDocumentItem = "\\EndofDoc";
inline constexpr std::string_view kWordRtfFormat = "Rich Text Format";
inline constexpr std::string_view kWordTextFormat = "TEXT";

// Item "_IsOpen": 1 when the document with that path is open, else 0.
// Item "\EndofDoc": appends the data (text in the named format) at the end
// of the open document as a new paragraph; 1 when the word processor took
// it. Any other item: the data is poked to that item of the document.
// Reports no error; callers turn 0 into error 46.
int32_t sendTextToWordDocument(const vstring& documentPath, std::string_view item, std::string_view data,
                               std::string_view formatName);

}  // namespace tamrix
