#include "platform/xml/xml_file.h"

#include <fcntl.h>
#include <libxml/xmlreader.h>
#include <unistd.h>

#include "platform/xml/xml_setup.h"

namespace tamrix::platform::xml {
namespace {

std::string textOf(const xmlChar* text) {
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

bool nameIs(const xmlChar* name, std::string_view wanted) {
  return name != nullptr && std::string_view(reinterpret_cast<const char*>(name)) == wanted;
}

void keepError(void* sink, const xmlError* error) {
  auto* text = static_cast<std::string*>(sink);
  if (text->empty() && error != nullptr) {
    *text = error->message != nullptr ? error->message : "unreadable XML";
    while (!text->empty() && (text->back() == '\n' || text->back() == ' ')) text->pop_back();
  }
}

}  // namespace

XMLFile::~XMLFile() { close(); }

void XMLFile::close() {
  if (reader_ != nullptr) xmlFreeTextReader(reader_);
  reader_ = nullptr;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pending_ = false;
}

XMLFile::OpenResult XMLFile::open(const std::string& path) {
  setUpXmlParser();
  close();
  path_ = path;
  error_.clear();
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return OpenResult::missing;
  // No DTD loading, no entity substitution, no network.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
  reader_ = xmlReaderForFd(fd_, path.c_str(), nullptr, options);
  if (reader_ == nullptr) {
    close();
    return OpenResult::missing;
  }
  xmlTextReaderSetStructuredErrorHandler(
      reader_, [](void* sink, xmlErrorPtr error) { keepError(sink, error); }, &error_);
  return OpenResult::opened;
}

bool XMLFile::rewind() { return open(std::string(path_)) == OpenResult::opened; }

bool XMLFile::step() {
  if (reader_ == nullptr || failed()) return false;
  if (pending_) {
    pending_ = false;
    return true;
  }
  const int got = xmlTextReaderRead(reader_);
  if (got < 0) {
    if (error_.empty()) error_ = "unreadable XML";
    return false;
  }
  if (got == 0) return false;
  if (xmlTextReaderNodeType(reader_) == XML_READER_TYPE_DOCUMENT_TYPE) {
    error_ = "document type declarations are not read";
    return false;
  }
  return true;
}

bool XMLFile::readUntil(XmlNodeType type, std::string_view endName) {
  // An element written as <a/> has no end element: a search inside it,
  // begun while the reader stands on it, ends at once.
  if (!endName.empty() && reader_ != nullptr && !pending_) {
    xmlTextReaderMoveToElement(reader_);
    if (xmlTextReaderNodeType(reader_) == XML_READER_TYPE_ELEMENT && xmlTextReaderIsEmptyElement(reader_) == 1 &&
        nameIs(xmlTextReaderConstLocalName(reader_), endName))
      return false;
  }
  while (step()) {
    const int kind = xmlTextReaderNodeType(reader_);
    if (kind == static_cast<int>(type)) return true;
    if (!endName.empty() && kind == XML_READER_TYPE_END_ELEMENT && nameIs(xmlTextReaderConstLocalName(reader_), endName))
      return false;
  }
  return false;
}

bool XMLFile::findElement(std::string_view name, std::string_view parentName) {
  while (readUntil(XmlNodeType::startElement, parentName))
    if (nameIs(xmlTextReaderConstLocalName(reader_), name)) return true;
  return false;
}

int XMLFile::nodeType() const { return reader_ == nullptr ? 0 : xmlTextReaderNodeType(reader_); }

int XMLFile::depth() const { return reader_ == nullptr ? 0 : xmlTextReaderDepth(reader_); }

void XMLFile::nodeName(std::string& prefix, std::string& localName) const {
  prefix = reader_ == nullptr ? std::string() : textOf(xmlTextReaderConstPrefix(reader_));
  localName = reader_ == nullptr ? std::string() : textOf(xmlTextReaderConstLocalName(reader_));
}

std::string XMLFile::localName() const {
  return reader_ == nullptr ? std::string() : textOf(xmlTextReaderConstLocalName(reader_));
}

std::string XMLFile::value() const {
  return reader_ == nullptr ? std::string() : textOf(xmlTextReaderConstValue(reader_));
}

bool XMLFile::copyAttribute(int moved, std::string& prefix, std::string& localName, std::string& value,
                            size_t valueCapacity) {
  if (moved != 1 || xmlTextReaderIsDefault(reader_) == 1) return false;
  nodeName(prefix, localName);
  value = textOf(xmlTextReaderConstValue(reader_));
  if (valueCapacity > 0 && value.size() > valueCapacity - 1) value.resize(valueCapacity - 1);
  return true;
}

bool XMLFile::firstAttribute(std::string& prefix, std::string& localName, std::string& value, size_t valueCapacity) {
  if (reader_ == nullptr) return false;
  return copyAttribute(xmlTextReaderMoveToFirstAttribute(reader_), prefix, localName, value, valueCapacity);
}

bool XMLFile::nextAttribute(std::string& prefix, std::string& localName, std::string& value, size_t valueCapacity) {
  if (reader_ == nullptr) return false;
  return copyAttribute(xmlTextReaderMoveToNextAttribute(reader_), prefix, localName, value, valueCapacity);
}

bool XMLFile::xmlVersion(std::string& out) {
  // The declaration is no node of its own here: the first node is read
  // ahead and handed out by the next read.
  if (!step()) return false;
  pending_ = true;
  const xmlChar* version = xmlTextReaderConstXmlVersion(reader_);
  if (version == nullptr) return false;
  out = textOf(version);
  return true;
}

bool XMLFile::defaultNamespace(std::string& out) {
  if (!readUntil(XmlNodeType::startElement)) return false;
  xmlChar* uri = xmlTextReaderLookupNamespace(reader_, nullptr);
  if (uri == nullptr) return false;
  out = textOf(uri);
  freeXmlText(uri);
  return true;
}

bool XMLFile::isEmptyElement() {
  if (reader_ == nullptr) return false;
  xmlTextReaderMoveToElement(reader_);
  return xmlTextReaderIsEmptyElement(reader_) == 1;
}

}  // namespace tamrix::platform::xml
