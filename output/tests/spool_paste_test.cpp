// The object clipboard's holder record as a spool reads it: written and
// read back, line ends of either kind, and bytes that are no record refused
// with nothing filled.

#include <gtest/gtest.h>

#include <string>

#include "output/spool/spool_paste.h"

namespace tamrix {
namespace {

TEST(HolderClipboard, WrittenRecordsReadBack) {
  HolderClipboard holder{"WF1", "Annual", {"T1", "GRAPH01", "TX"}};
  HolderClipboard back;
  ASSERT_TRUE(readHolderClipboard(writeHolderClipboard(holder), back));
  EXPECT_EQ(back.workfile, "WF1");
  EXPECT_EQ(back.page, "Annual");
  EXPECT_EQ(back.names, holder.names);
  ASSERT_TRUE(readHolderClipboard("TXHOLDER\n\nP\nA\n\nB", back)) << "bare line feeds, a blank entry, no final break";
  EXPECT_EQ(back.workfile, "");
  EXPECT_EQ(back.names, (std::vector<std::string>{"A", "B"}));
}

TEST(HolderClipboard, OtherBytesAreRefusedAndFillNothing) {
  const std::string longName(kHolderNameLimit + 1, 'x');
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"another record", "TXDG\r\nWF\r\nP\r\nA\r\n"},
      {"the magic alone", "TXHOLDER\r\n"},
      {"a name too long", "TXHOLDER\r\nWF\r\nP\r\n" + longName + "\r\n"},
      {"a NUL inside", std::string("TXHOLDER\r\nWF\r\nP\r\nA\0B\r\n", 22)},
      {"lower-case magic", "txholder\r\nWF\r\nP\r\nA\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HolderClipboard holder{"KEEP", "KEEP", {"KEEP"}};
    EXPECT_FALSE(readHolderClipboard(c.bytes, holder));
    EXPECT_EQ(holder.workfile, "KEEP");
    EXPECT_EQ(holder.names.size(), 1u);
  }
}

}  // namespace
}  // namespace tamrix
