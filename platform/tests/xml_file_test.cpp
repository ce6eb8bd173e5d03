#include "platform/xml/xml_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/test_support.h"

namespace tamrix::platform::xml {
namespace {

using tamrix::testing::freshTestPath;
using tamrix::testing::writeFileBytes;

std::string part(const char* name, const std::string& text) {
  const auto path = freshTestPath(name);
  writeFileBytes(path, text);
  return path.string();
}

constexpr const char* kSheet =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<x:worksheet xmlns:x=\"http://example.com/main\" xmlns=\"http://example.com/default\">"
    "<x:dimension ref=\"A1:B2\"/>"
    "<sheetData>"
    "<row r=\"1\" spans=\"1:2\"><c r=\"A1\" t=\"s\" s=\"3\"><v>0</v></c><c r=\"B1\"/></row>"
    "<row r=\"2\"><c r=\"A2\"><v><![CDATA[1.5]]></v></c></row>"
    "</sheetData>"
    "<mergeCells/>"
    "</x:worksheet>";

TEST(XmlFile, WalksElementsByLocalNameWithAttributesInOrder) {
  XMLFile file;
  ASSERT_EQ(file.open(part("sheet.xml", kSheet)), XMLFile::OpenResult::opened);
  std::string version;
  ASSERT_TRUE(file.xmlVersion(version));
  EXPECT_EQ(version, "1.0");
  // The root read ahead for the version is still found.
  ASSERT_TRUE(file.findElement("worksheet"));
  std::string prefix, local;
  file.nodeName(prefix, local);
  EXPECT_EQ(prefix, "x");
  EXPECT_EQ(local, "worksheet");

  ASSERT_TRUE(file.findElement("dimension"));
  EXPECT_TRUE(file.isEmptyElement());
  ASSERT_TRUE(file.findElement("row", "sheetData"));
  EXPECT_FALSE(file.isEmptyElement());
  std::vector<std::string> attributes;
  std::string value;
  for (bool more = file.firstAttribute(prefix, local, value); more; more = file.nextAttribute(prefix, local, value))
    attributes.push_back(local + "=" + value);
  EXPECT_EQ(attributes, (std::vector<std::string>{"r=1", "spans=1:2"}));
  ASSERT_TRUE(file.findElement("c", "row"));
  ASSERT_TRUE(file.firstAttribute(prefix, local, value, 2));
  EXPECT_EQ(value, "A");  // cut to the buffer less one
  ASSERT_TRUE(file.readUntil(XmlNodeType::text, "c"));
  EXPECT_EQ(file.value(), "0");
  ASSERT_TRUE(file.findElement("c", "row"));
  EXPECT_TRUE(file.isEmptyElement());
  // The row ends before another cell: the search stops at its end.
  EXPECT_FALSE(file.findElement("c", "row"));
  ASSERT_TRUE(file.findElement("row", "sheetData"));
  ASSERT_TRUE(file.readUntil(XmlNodeType::text));
  EXPECT_EQ(file.value(), "1.5");  // character data reads as text
  EXPECT_FALSE(file.findElement("row", "sheetData"));
  EXPECT_FALSE(file.findElement("row"));
  EXPECT_FALSE(file.failed());

  // Reading again from the beginning.
  ASSERT_TRUE(file.rewind());
  std::string ns;
  ASSERT_TRUE(file.defaultNamespace(ns));
  EXPECT_EQ(ns, "http://example.com/default");
  EXPECT_TRUE(file.findElement("mergeCells"));
}

// An element written as <a/> ends where it starts: a search among its
// children stops there instead of running on through the rest of the part.
TEST(XmlFile, AnEmptyElementHasNoChildren) {
  XMLFile file;
  ASSERT_EQ(file.open(part("empty_parent.xml", "<?xml version=\"1.0\"?><r><a count=\"0\"/><b/>"
                                                  "<a><x n=\"1\"/></a></r>")),
            XMLFile::OpenResult::opened);
  ASSERT_TRUE(file.findElement("a"));
  std::string count;
  std::string prefix, local;
  ASSERT_TRUE(file.firstAttribute(prefix, local, count));
  EXPECT_FALSE(file.findElement("x", "a"));
  ASSERT_TRUE(file.findElement("b"));
  EXPECT_FALSE(file.readUntil(XmlNodeType::startElement, "b"));
  ASSERT_TRUE(file.findElement("a"));
  ASSERT_TRUE(file.findElement("x", "a"));
  std::string n;
  ASSERT_TRUE(file.firstAttribute(prefix, local, n));
  EXPECT_EQ(n, "1");
  EXPECT_FALSE(file.findElement("x", "a"));
  EXPECT_FALSE(file.failed());
}

// Nothing outside the part is read: a document type is refused before any
// entity in it could name a file or a host, and damaged input is told
// apart from a part that ends.
TEST(XmlFile, RefusesDocumentTypesAndDamagedInput) {
  const std::string secret = part("secret.txt", "SECRET-CONTENT");
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"external_entity.xml", "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + secret +
                                  "\">]><r><v>&e;</v></r>"},
      {"remote_dtd.xml", "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"http://127.0.0.1:9/x.dtd\"><r><v>1</v></r>"},
      {"unclosed.xml", "<?xml version=\"1.0\"?><r><v>1</v>"},
      {"undeclared_entity.xml", "<r><v>&e;</v></r>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XMLFile file;
    ASSERT_EQ(file.open(part(c.name, c.text)), XMLFile::OpenResult::opened);
    std::string seen;
    while (file.readUntil(XmlNodeType::text)) seen += file.value();
    EXPECT_EQ(seen.find("SECRET"), std::string::npos);
    EXPECT_TRUE(file.failed());
    EXPECT_FALSE(file.error().empty());
  }
  XMLFile missing;
  EXPECT_EQ(missing.open(freshTestPath("absent.xml").string()), XMLFile::OpenResult::missing);
  EXPECT_FALSE(missing.readUntil(XmlNodeType::startElement));
}

}  // namespace
}  // namespace tamrix::platform::xml
