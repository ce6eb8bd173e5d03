#include "runtime/text/reserved_names.h"

#include <gtest/gtest.h>

#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

TEST(ObjectNames, ReservedWordsAndTheBuiltInNames) {
  for (const char* word : {"D",    "EXP",  "LOG",  "SIN",  "COS",   "CNORM", "PRN",  "DLOG",
                           "DNORM", "CON",  "COM1", "COM2", "LPT1",  "LPT2",  "NA",   "NRND",
                           "RND",  "SQR",  "ABS",  "LOGIT", "AR",   "MA",    "SAR",  "SMA",
                           "GARCH", "THEN", "ELSE", "ENDIF", "AND",  "OR",    "NOT",  "UNTITLED"}) {
    EXPECT_TRUE(isReservedName(vstring(word), false)) << word;
  }
  // The neighbours of the words in byte order are names like any other.
  for (const char* name :
       {"C", "RESID", "log", "LOGS", "", "X", "A", "AB", "COM", "COM3", "CONS", "DL", "E", "LOGI", "N", "NAN",
        "ORE", "S", "SQRT", "UNTITLE", "UNTITLEDS", "ZZZ", "_LOG", "1D",
        // Of a reserved word's first letter and length.
        "COMX", "LPT3", "SMB", "SAX", "LOGIS", "DNORN", "CNORN", "UNTITLEE", "TITLED"}) {
    EXPECT_FALSE(isReservedName(vstring(name), false)) << name;
  }
  EXPECT_TRUE(isReservedName(vstring("C"), true));
  EXPECT_TRUE(isReservedName(vstring("RESID"), true));
  EXPECT_FALSE(isReservedName(vstring("RESIDS"), true));
}

}  // namespace
}  // namespace tamrix
