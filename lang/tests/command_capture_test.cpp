#include "lang/program/command_capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

class CommandCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    dir_ = fs::temp_directory_path() / ("tamrix_capture_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    settings_.capture = true;
    settings_.textFile = (dir_ / "cmds.txt").string();
    settings_.csvFile = (dir_ / "cmds.csv").string();
    settings_.rtfFile = (dir_ / "cmds.rtf").string();
  }
  void TearDown() override {
    threadErrorClear();
    fs::remove_all(dir_);
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
  CommandCaptureSettings settings_;
};

TEST_F(CommandCaptureTest, WhichLinesAreCaptured) {
  settings_.typedCommands = false;
  settings_.programCommands = true;
  EXPECT_FALSE(commandCaptureWanted(settings_, false, false, false)) << "typed, typed switch off";
  EXPECT_TRUE(commandCaptureWanted(settings_, true, true, false)) << "program after PON";
  EXPECT_FALSE(commandCaptureWanted(settings_, true, false, false)) << "program after POFF";
  EXPECT_FALSE(commandCaptureWanted(settings_, true, true, true)) << "encrypted line";
  settings_.typedCommands = true;
  EXPECT_TRUE(commandCaptureWanted(settings_, false, false, false));
  settings_.capture = false;
  EXPECT_FALSE(commandCaptureWanted(settings_, false, false, false));
}

TEST_F(CommandCaptureTest, TextAndCsvAppendWithABlankLineBetweenCommands) {
  settings_.kind = kCaptureText;
  captureCommandLine(settings_, vstring("genr x = 1"));
  captureCommandLine(settings_, vstring("show x"));
  EXPECT_EQ(read(settings_.textFile), "genr x = 1\r\n\r\nshow x\r\n");
  settings_.kind = kCaptureCsv;
  captureCommandLine(settings_, vstring("ls y, x"));
  captureCommandLine(settings_, vstring("ls z"));
  EXPECT_EQ(read(settings_.csvFile), "ls y, x\r\n\r\nls z\r\n");
  EXPECT_FALSE(threadErrorPending());
}

TEST_F(CommandCaptureTest, RtfStartsADocumentThenExtendsIt) {
  settings_.kind = kCaptureRtf;
  captureCommandLine(settings_, vstring("first"));
  captureCommandLine(settings_, vstring("second"));
  const std::string rtf = read(settings_.rtfFile);
  EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0U) << rtf;
  const size_t first = rtf.find("first");
  ASSERT_NE(first, std::string::npos) << rtf;
  EXPECT_NE(rtf.find("second", first), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("{\\rtf", 1), std::string::npos) << "one document, extended";
  EXPECT_EQ(rtf.back() == '}' || rtf.ends_with("}\r\n") || rtf.ends_with("}\n"), true) << rtf;
}

TEST_F(CommandCaptureTest, MissingOrUnopenableFilesAreErrors) {
  struct Case {
    int32_t kind;
    const char* expected;
  };
  for (const Case& c : {Case{kCaptureRtf, "Must specify a RTF spool file."},
                        Case{kCaptureText, "Must specify a Text spool file."},
                        Case{kCaptureCsv, "Must specify a CSV spool file."}}) {
    CommandCaptureSettings empty;
    empty.kind = c.kind;
    captureCommandLine(empty, vstring("x"));
    EXPECT_EQ(currentThreadErrorCode(), 998);
    EXPECT_EQ(std::string(threadErrorRecord().subject.view()), c.expected);
    threadErrorClear();
  }
  // A folder that is not there cannot take the file: 46 with the path and
  // the system's reason, for every kind.
  const std::string path = (dir_ / "missing" / "cmds").string();
  for (const int32_t kind : {kCaptureRtf, kCaptureText, kCaptureCsv}) {
    CommandCaptureSettings s;
    s.kind = kind;
    s.rtfFile = s.textFile = s.csvFile = path;
    captureCommandLine(s, vstring("x"));
    EXPECT_EQ(currentThreadErrorCode(), 46) << kind;
    EXPECT_NE(std::string(threadErrorRecord().subject.view()).find(path), std::string::npos);
    EXPECT_TRUE(threadErrorRecord().subject.view().ends_with(" - No such file or directory"))
        << "the system's reason follows the name";
    threadErrorClear();
  }
}

}  // namespace
}  // namespace tamrix
