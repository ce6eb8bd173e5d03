/*
 * Copies each appended line, so callers may reuse their buffer.
 */
#include "runtime/text/text_sink.h"

namespace tamrix {

TextSink::~TextSink() = default;

void TextLineList::appendLine(std::string_view line) { lines_.emplace_back(line); }

}  // namespace tamrix
