// Any bytes as an XML part, read forward node by node with every attribute,
// then once more after a rewind. Oracles: the sanitizers, and that the
// reader stops (refused input ends it).

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/testing/fuzz_support.h"
#include "platform/xml/xml_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  const auto path = tamrix::fuzzing::scratchFolder() / "part.xml";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  using tamrix::platform::xml::XmlNodeType;
  tamrix::platform::xml::XMLFile file;
  if (file.open(path.string()) != tamrix::platform::xml::XMLFile::OpenResult::opened) return 0;
  std::string version, prefix, local, value;
  (void)file.xmlVersion(version);
  for (int pass = 0; pass < 2; ++pass) {
    for (int n = 0; n < 100000 && file.readUntil(XmlNodeType::startElement); ++n) {
      file.nodeName(prefix, local);
      for (bool more = file.firstAttribute(prefix, local, value, 16); more;
           more = file.nextAttribute(prefix, local, value, 16)) {
      }
      (void)file.isEmptyElement();
      if (file.readUntil(XmlNodeType::text, local)) (void)file.value();
    }
    if (!file.rewind()) break;
    (void)file.defaultNamespace(value);
  }
  return 0;
}
