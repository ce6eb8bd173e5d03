#pragma once
// A forward-only reader of one XML file: nodes in document order, names
// matched by local name (prefixes ignored, case counts), attributes in the
// order written. A document type declaration is refused, never loaded;
// entities are never substituted and nothing reaches the network. Input
// the parser refuses ends the reading and is kept as the reader's error,
// so that a caller tells a damaged part from one that simply ends.

#include <string>
#include <string_view>

struct _xmlTextReader;

namespace tamrix::platform::xml {

enum class XmlNodeType : int { none = 0, startElement = 1, text = 3, endElement = 15, xmlDeclaration = 17 };

class XMLFile {
 public:
  enum class OpenResult { opened, missing };

  XMLFile() = default;
  virtual ~XMLFile();
  XMLFile(const XMLFile&) = delete;
  XMLFile& operator=(const XMLFile&) = delete;

  // Opens the file from its beginning; missing when it cannot be read.
  OpenResult open(const std::string& path);
  const std::string& path() const { return path_; }
  // Reads the file again from its beginning.
  virtual bool rewind();

  // Reads until a node of the type (true). An end element named `endName`,
  // when that is not empty, the end of the file or refused input stop it
  // (false); so does standing on an empty element of that name (<a/>),
  // which ends where it starts.
  bool readUntil(XmlNodeType type, std::string_view endName = {});
  // Reads until a start element named `name` (true); false when `parentName`
  // (not empty) ends first, empty elements included, or the file ends.
  bool findElement(std::string_view name, std::string_view parentName = {});
  // The next node in document order; false at the end or on refused input.
  bool read() { return step(); }
  // The current node's type as the parser numbers it (3 text, 13 and 14
  // white space, 4 character data among them) and its nesting depth.
  int nodeType() const;
  int depth() const;
  void nodeName(std::string& prefix, std::string& localName) const;
  std::string localName() const;
  // The current node's text (a text node's characters).
  std::string value() const;
  // Moves to the first or next attribute written on the current element
  // and copies its parts; a value is cut to `valueCapacity` - 1 bytes.
  // False when there is none more (default attributes count as none).
  bool firstAttribute(std::string& prefix, std::string& localName, std::string& value, size_t valueCapacity = 256);
  bool nextAttribute(std::string& prefix, std::string& localName, std::string& value, size_t valueCapacity = 256);
  // The version of the XML declaration; false when the file has none
  // readable. Read before anything else.
  bool xmlVersion(std::string& out);
  // The root element's default namespace; false when it has none.
  bool defaultNamespace(std::string& out);
  // Moves back to the current element: whether it is written as <a/>.
  bool isEmptyElement();

  // Refused input: what the parser said, empty while the reading is sound.
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  bool step();
  bool copyAttribute(int moved, std::string& prefix, std::string& localName, std::string& value,
                     size_t valueCapacity);
  void close();

  std::string path_;
  _xmlTextReader* reader_ = nullptr;
  int fd_ = -1;
  // The first node, read ahead to learn the version, not yet handed out.
  bool pending_ = false;
  std::string error_;
};

}  // namespace tamrix::platform::xml
