#include "platform/xml/xml_document.h"

#include "platform/xml/xml_setup.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlmemory.h>

#include <climits>
#include <mutex>

namespace tamrix::platform::xml {
void setUpXmlParser() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

void freeXmlText(void* text) {
  if (text == nullptr) return;
  xmlFreeFunc release = nullptr;
  xmlMallocFunc allocate = nullptr;
  xmlReallocFunc reallocate = nullptr;
  xmlStrdupFunc copy = nullptr;
  if (xmlMemGet(&release, &allocate, &reallocate, &copy) == 0 && release != nullptr) release(text);
}

namespace {

std::string textOf(const xmlChar* text) {
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

std::string writtenName(const xmlChar* name, const xmlNs* ns) {
  std::string text;
  if (ns != nullptr && ns->prefix != nullptr) {
    text = textOf(ns->prefix);
    text += ':';
  }
  text += textOf(name);
  return text;
}

bool isBlank(const xmlChar* text) {
  if (text == nullptr) return true;
  for (; *text != 0; ++text) {
    if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') return false;
  }
  return true;
}

// The node after `node` in document order inside the subtree of `top`,
// entering an element's children when asked; null at the subtree's end.
// Iterative, so that deep documents cannot exhaust the stack.
xmlNode* nextInOrder(xmlNode* node, xmlNode* top, bool enter) {
  if (enter && node->type == XML_ELEMENT_NODE && node->children != nullptr) return node->children;
  while (node != top) {
    if (node->next != nullptr) return node->next;
    node = node->parent;
  }
  return nullptr;
}

// Removes text nodes of white space only, as a document that does not keep
// white space reads them.
void dropBlankText(xmlNode* top) {
  for (xmlNode* node = top; node != nullptr;) {
    if (node->type == XML_TEXT_NODE && isBlank(node->content)) {
      xmlNode* next = nextInOrder(node, top, false);
      xmlUnlinkNode(node);
      xmlFreeNode(node);
      node = next;
      continue;
    }
    node = nextInOrder(node, top, true);
  }
}

void collect(xmlNode* top, std::string_view name, std::vector<XmlNode>& out) {
  for (xmlNode* node = top; node != nullptr; node = nextInOrder(node, top, true)) {
    if (node->type == XML_ELEMENT_NODE && writtenName(node->name, node->ns) == name) out.emplace_back(node);
  }
}

}  // namespace

XmlNode XmlNode::firstChild() const { return XmlNode(node_ == nullptr ? nullptr : node_->children); }
XmlNode XmlNode::nextSibling() const { return XmlNode(node_ == nullptr ? nullptr : node_->next); }
bool XmlNode::isElement() const { return node_ != nullptr && node_->type == XML_ELEMENT_NODE; }

std::string XmlNode::name() const {
  if (node_ == nullptr) return {};
  switch (node_->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE: return writtenName(node_->name, node_->ns);
    case XML_TEXT_NODE: return "#text";
    case XML_CDATA_SECTION_NODE: return "#cdata-section";
    case XML_COMMENT_NODE: return "#comment";
    default: return textOf(node_->name);
  }
}

std::string XmlNode::value() const {
  if (node_ == nullptr) return {};
  switch (node_->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: return textOf(node_->content);
    case XML_ATTRIBUTE_NODE: {
      xmlChar* text = xmlNodeGetContent(node_);
      std::string result = textOf(text);
      freeXmlText(text);
      return result;
    }
    default: return {};
  }
}

std::string XmlNode::firstChildValue() const { return firstChild().value(); }

std::optional<std::string> XmlNode::attribute(std::string_view name) const {
  if (node_ == nullptr || node_->type != XML_ELEMENT_NODE) return std::nullopt;
  for (xmlAttr* a = node_->properties; a != nullptr; a = a->next) {
    if (writtenName(a->name, a->ns) != name) continue;
    xmlChar* text = xmlNodeListGetString(node_->doc, a->children, 1);
    std::string result = textOf(text);
    freeXmlText(text);
    return result;
  }
  return std::nullopt;
}

XmlDocument::XmlDocument() { setUpXmlParser(); }

XmlDocument::~XmlDocument() {
  if (doc_ != nullptr) xmlFreeDoc(doc_);
}

bool XmlDocument::load(std::string_view bytes) {
  if (doc_ != nullptr) xmlFreeDoc(doc_);
  doc_ = nullptr;
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return false;
  // No network, no DTD, no entity substitution, no messages on stderr.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  doc_ = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options);
  if (doc_ == nullptr) return false;
  if (xmlNode* top = xmlDocGetRootElement(doc_)) dropBlankText(top);
  return true;
}

XmlNode XmlDocument::root() const { return XmlNode(doc_ == nullptr ? nullptr : xmlDocGetRootElement(doc_)); }

std::vector<XmlNode> XmlDocument::elementsByTag(std::string_view name) const {
  std::vector<XmlNode> out;
  if (doc_ == nullptr || name.empty()) return out;
  collect(xmlDocGetRootElement(doc_), name, out);
  return out;
}

XmlNode XmlDocument::firstElementByTag(std::string_view name) const {
  const std::vector<XmlNode> all = elementsByTag(name);
  return all.empty() ? XmlNode() : all.front();
}

}  // namespace tamrix::platform::xml
