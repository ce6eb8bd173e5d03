#pragma once
// XML documents read from memory into a tree: elements found by tag name
// through the whole document, walked by first child and next sibling, their
// names as written (with a prefix, "ds:Row"), text and attributes by name.
// Parsing never reaches the network, loads no DTD and substitutes no
// entities; text nodes of white space only are dropped, so that indented
// answers walk like compact ones. Texts come back as the document's UTF-8.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _xmlNode;
struct _xmlDoc;

namespace tamrix::platform::xml {

// A node of a loaded document; a default node is none. It lives as long as
// the document's current contents.
class XmlNode {
 public:
  XmlNode() = default;
  explicit XmlNode(_xmlNode* node) : node_(node) {}

  bool exists() const { return node_ != nullptr; }
  XmlNode firstChild() const;
  XmlNode nextSibling() const;
  bool isElement() const;
  // The name as written: "prefix:local" or "local"; "#text" for text.
  std::string name() const;
  // The value of a text, CDATA, comment or attribute node; empty for an
  // element.
  std::string value() const;
  // The value of the first child: an element's text when that is its
  // first child.
  std::string firstChildValue() const;
  // An attribute by its name as written ("xsi:type"); nothing when absent.
  std::optional<std::string> attribute(std::string_view name) const;

  friend bool operator==(const XmlNode&, const XmlNode&) = default;

 private:
  _xmlNode* node_ = nullptr;
};

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Replaces the contents by the document in the bytes; false (the
  // document then empty) when they are not well-formed XML.
  [[nodiscard]] bool load(std::string_view bytes);
  bool loaded() const { return doc_ != nullptr; }
  XmlNode root() const;
  // Every element of the name as written, in document order; none for an
  // empty name.
  std::vector<XmlNode> elementsByTag(std::string_view name) const;
  // The first of them, or none.
  XmlNode firstElementByTag(std::string_view name) const;

 private:
  _xmlDoc* doc_ = nullptr;
};

}  // namespace tamrix::platform::xml
