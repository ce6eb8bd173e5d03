// The names program windows show and write: captions, backup files and the
// file a program's log offers.

#include "lang/program/program_window_names.h"

#include <gtest/gtest.h>

namespace tamrix {
namespace {

TEST(ProgramWindowNames, Captions) {
  struct Case {
    const char* path;
    bool alternate;
    const char* caption;
  };
  const Case cases[] = {
      {"", false, "Program: UNTITLED"},
      {"/home/ann/Work/MyProg.prg", false, "Program: MYPROG.PRG - (/home/ann/Work/MyProg.prg)"},  // the path as it is
      {"/home/ann/Work/MyProg.prg", true, "Program: MYPROG.PRG"},
      {"run.prg", false, "Program: RUN.PRG"},  // nothing more than the name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(programCaption("PROGRAM", c.path, c.alternate), c.caption);
  }
}

TEST(ProgramWindowNames, BackupAndLogNames) {
  struct Case {
    const char* path;
    const char* backup;
  };
  const Case cases[] = {
      {"a.prg", "a.~rg"},
      {"/data/v1.2/run", "/data/v1.2/run.~"},  // a dot in a folder is no extension
      {"notes.", "notes.~"},
      {"x.p", "x.~"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(backupNameOf(c.path), c.backup);
  }
  EXPECT_EQ(programLogFileName("MYPROG.PRG"), "MYPROG.TXT");
  EXPECT_EQ(programLogFileName("myprog.prg"), "myprog.TXT");
  EXPECT_EQ(programLogFileName("UNTITLED"), "UNTITLED.TXT");
}

}  // namespace
}  // namespace tamrix
