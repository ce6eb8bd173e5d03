// Web answers as servers send them: the bytes up to the first empty line
// read as a header block, the rest decoded as a gzip body, and the whole
// input loaded as an XML document and walked. Oracles: a parsed status
// line has a code of at most three digits; the decoder never passes its
// limit; every element found by name carries that name.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/gzip_memory_decoder.h"
#include "platform/net/win_http_helper.h"
#include "platform/testing/fuzz_support.h"
#include "platform/xml/xml_document.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

constexpr size_t kLimit = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t end = text.find("\r\n\r\n");
  const std::string_view head = text.substr(0, end);
  tamrix::platform::net::ResponseHeaders headers;
  if (tamrix::platform::net::parseResponseHeaders(head, headers)) check(headers.statusCode > 0 && headers.statusCode < 1000);

  const std::span<const uint8_t> body =
      end == std::string_view::npos ? std::span<const uint8_t>(data, size) : std::span<const uint8_t>(data + end + 4, size - end - 4);
  std::vector<char> out;
  tamrix::platform::net::GzipMemoryDecoder decoder;
  (void)decoder.decode(body, out, kLimit);
  check(out.size() <= kLimit);

  tamrix::platform::xml::XmlDocument document;
  if (document.load(text)) {
    const tamrix::platform::xml::XmlNode root = document.root();
    const std::string name = root.name();
    for (const auto& node : document.elementsByTag(name)) check(node.name() == name);
    int walked = 0;
    for (auto child = root.firstChild(); child.exists() && walked < 10000; child = child.nextSibling(), ++walked) {
      (void)child.firstChildValue();
      (void)child.attribute("xsi:type");
    }
  }
  return 0;
}
