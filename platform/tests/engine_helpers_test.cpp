/*
 * Checks helpers for number conversion, letter folding, registry strings, libraries, child
 * programs, settings files, folders, background windows and the object layer. The expected results
 * are literals, except for the number conversion, which reads its pairs from a reference table on
 * disk. The registry and settings tests first write a value and then read it back through the
 * helper. Some tests change state of the whole process, such as an environment variable, the
 * window count or the object layer's users, and undo it step by step, so the order of their lines
 * matters.
 */
#include "platform/sys/engine_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/com/com_runtime.h"
#include "platform/settings/registry_paths.h"
#include "platform/sys/child_process.h"

namespace tamrix::platform {
namespace {

uint32_t bytesToWord(const std::string& hex) { return static_cast<uint32_t>(std::stoul(hex, nullptr, 16)); }

TEST(EngineHelpers, OldBinarySinglesMatchTheirDefinition) {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/mbf_reference.csv");
  ASSERT_TRUE(in.good());
  std::string line;
  // The first line of the table is read and dropped, so the loop starts at the second.
  std::getline(in, line);
  int32_t cases = 0;
  while (std::getline(in, line)) {
    const size_t comma = line.find(',');
    ASSERT_NE(comma, std::string::npos);
    const uint32_t mbf = bytesToWord(line.substr(0, comma));
    const uint32_t ieee = bytesToWord(line.substr(comma + 1));
    // The file writes the bytes in memory order.
    unsigned char in4[4], expected[4], out4[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    for (int32_t i = 0; i < 4; ++i) {
      // The leftmost hex digits become byte 0: 12345678 gives 0x12 for i = 0 (shift 24) and 0x78
      // for i = 3 (shift 0), whatever the byte order of the machine.
      in4[i] = static_cast<unsigned char>(mbf >> (24 - 8 * i));
      expected[i] = static_cast<unsigned char>(ieee >> (24 - 8 * i));
    }
    EXPECT_EQ(mbf_single_to_ieee(in4, out4), 0);
    EXPECT_EQ(std::memcmp(out4, expected, 4), 0) << line;
    ++cases;
  }
  // Without this count a table with no rows would pass, because the loop would check nothing.
  EXPECT_GE(cases, 10);
}

TEST(EngineHelpers, FoldsAccentedLettersOfTheProgramCodePage) {
  struct Case {
    unsigned char in;
    char out;
  };
  for (const Case& c : std::initializer_list<Case>{{0xC9, 'E'},     // E acute
                                                   {0x8A, 'S'},     // S caron
                                                   {0xFF, 'y'},     // y diaeresis
                                                   {0xDF, 's'},     // sharp s
                                                   {0xF8, 'o'},     // o slash
                                                   {0xC6, '\xC6'},  // AE stays
                                                   {0xD0, '\xD0'},  // Eth stays
                                                   {0xD7, '\xD7'},  // multiplication sign stays
                                                   {0xA9, '\xA9'},
                                                   {'q', 'q'}}) {
    EXPECT_EQ(ansi_fold_char(static_cast<char>(c.in)), c.out) << int(c.in);
  }
  // The same byte folds to E in the loop above but comes back unchanged here, so the result
  // depends on the code page passed in.
  EXPECT_EQ(ansi_fold_char_in_code_page('\xC9', 1250), '\xC9');
}

TEST(EngineHelpers, RegistryStringsByPath) {
  ASSERT_TRUE(regWriteDword("HKLM\\Software\\X", "count", 7));
  ASSERT_TRUE(regWriteString("HKLM\\Software\\X", "name", "value"));
  char buffer[64];
  uint32_t size = 99;
  EXPECT_TRUE(read_registry_string("HKLM\\Software\\X", "name", buffer, sizeof buffer, &size));
  EXPECT_STREQ(buffer, "value");
  // The size counts the closing zero: five letters and the zero make 6. That is also why the
  // 5-byte buffer further down is refused.
  EXPECT_EQ(size, 6u);
  EXPECT_FALSE(read_registry_string("HKLM\\Software\\X", "count", buffer, sizeof buffer, &size))
      << "a number is not text";
  EXPECT_FALSE(read_registry_string("hklm\\Software\\X", "name", buffer, sizeof buffer, &size))
      << "root names are exact";
  EXPECT_FALSE(read_registry_string("HKLM\\Software\\X", "name", buffer, 5, &size)) << "no room for the zero";

  const std::string key127 = "HKCU\\" + std::string(127, 'k');
  const std::string key128 = "HKCU\\" + std::string(128, 'k');
  ASSERT_TRUE(regWriteString(key127, "v", "ok"));
  EXPECT_TRUE(read_registry_string(key127.c_str(), "v", buffer, sizeof buffer, &size));
  EXPECT_FALSE(read_registry_string(key128.c_str(), "v", buffer, sizeof buffer, &size));
  std::string deep = "HKCU";
  // The loop runs for i = 1 to 14 and adds fourteen components to the root, which makes 15.
  for (int32_t i = 1; i < 15; ++i) deep += "\\k";
  ASSERT_TRUE(regWriteString(deep, "v", "deep"));
  EXPECT_TRUE(read_registry_string(deep.c_str(), "v", buffer, sizeof buffer, &size)) << "15 components";
  EXPECT_FALSE(read_registry_string((deep + "\\k").c_str(), "v", buffer, sizeof buffer, &size))
      << "16 components";
}

TEST(EngineHelpers, LoadsALibraryByItsWindowsName) {
  const std::string name = std::string(TAMRIX_PROBE_LIBRARY_DIR) + "/txprobe.dll";
  LibraryHandle library = load_library_by_name(name.c_str());
  ASSERT_NE(library, nullptr);
  using Answer = int (*)();
  auto answer = reinterpret_cast<Answer>(get_proc_address(library, "probe_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  // A missing symbol gives null and leaves the library usable; it is freed only after the last
  // lookup, since the function pointer is valid only while the library is loaded.
  EXPECT_EQ(get_proc_address(library, "no_such_symbol"), nullptr);
  free_library(library);
  EXPECT_EQ(load_library_by_name((std::string(TAMRIX_PROBE_LIBRARY_DIR) + "/missing.dll").c_str()), nullptr);
}

TEST(EngineHelpers, RunsProgramsAndWaitsWithATimeOut) {
  EXPECT_TRUE(run_program("true", false, true, 5000));
  EXPECT_FALSE(run_program("false", false, true, 5000)) << "ended with a failure status";
  EXPECT_FALSE(run_program("no-such-program-of-tamrix", false, false, 0));
  // The clock shows that the call came back at its time-out of 100 ms. Had it waited for the child
  // to end, it would have taken about five seconds and missed the two-second bound.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(run_program("sleep 5", false, true, 100)) << "still running at the time-out counts as ready";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(EngineHelpers, SettingsFilesInTheSettingsFolder) {
  char buffer[8];
  // The fallback has eight letters and the buffer eight bytes, one of them for the closing zero,
  // so seven letters are copied. The returned length leaves the zero out.
  EXPECT_EQ(read_settings("engine.ini", "Main", "Key", "fallback", buffer, sizeof buffer), 7u);
  EXPECT_STREQ(buffer, "fallbac") << "cut to the buffer";
  EXPECT_EQ(write_settings("engine.ini", "Main", "Key", "abc"), 1);
  // The section and key are written as Main and Key but read as main and key: names match without
  // regard to case.
  EXPECT_EQ(read_settings("engine.ini", "main", "key", "fallback", buffer, sizeof buffer), 3u);
  EXPECT_STREQ(buffer, "abc");
  // Writing a null value takes the key away: the next read no longer finds abc, and with a null
  // fallback it returns length 0.
  EXPECT_EQ(write_settings("engine.ini", "Main", "Key", nullptr), 1);
  EXPECT_EQ(read_settings("engine.ini", "Main", "Key", nullptr, buffer, sizeof buffer), 0u);
  // An equals sign separates key from value in a settings line, so a key that contains one is
  // refused.
  EXPECT_EQ(write_settings("engine.ini", "Main", "bad=key", "x"), 0);
}

TEST(EngineHelpers, SpecialFoldersFollowTheXdgFolders) {
  char buffer[kSpecialFolderCapacity];
  ASSERT_TRUE(special_folder_path(kFolderAppData, buffer));
  EXPECT_STREQ(buffer, std::getenv("XDG_CONFIG_HOME"));
  setenv("XDG_DATA_HOME", "/data/home", 1);
  ASSERT_TRUE(special_folder_path(kFolderLocalAppData | 0x8000, buffer)) << "the create flag is ignored";
  EXPECT_STREQ(buffer, "/data/home");
  // The path is 301 characters long. On failure the buffer is emptied, so the folder found by the
  // previous call does not stay in it.
  setenv("XDG_DATA_HOME", ("/" + std::string(300, 'x')).c_str(), 1);
  EXPECT_FALSE(special_folder_path(kFolderLocalAppData, buffer)) << "does not fit";
  EXPECT_STREQ(buffer, "");
  EXPECT_FALSE(special_folder_path(0x7E, buffer));
  unsetenv("XDG_DATA_HOME");
}

TEST(EngineHelpers, BackgroundWindowsAndObjectLayerUsers) {
  void* first = create_background_window(nullptr, 100, 50);
  void* second = create_background_window(first, 10, 10);
  EXPECT_EQ(background_window_count(), 2);
  int32_t notInList = 0;
  // The address of a local variable stands for a window that was never created; destroying it must
  // leave the count at 2.
  destroy_background_window(&notInList);
  EXPECT_EQ(background_window_count(), 2);
  destroy_background_window(first);
  // The window class stays registered while one window is left and goes away with the last.
  EXPECT_TRUE(background_window_class_registered());
  destroy_background_window(second);
  EXPECT_FALSE(background_window_class_registered());
  EXPECT_FALSE(window_exists("Background Window"));

  // The thread initialises the object layer itself first, so the two users counted next only join
  // it. When both have gone the layer must still run, and the thread ends it with its own call.
  ASSERT_EQ(comInitialise(), kComOk) << "the thread runs the object layer already";
  EXPECT_EQ(com_init_ref(), 0);
  EXPECT_EQ(com_init_ref(), 0);
  com_release_ref();
  com_release_ref();
  EXPECT_TRUE(comInitialised()) << "not undone: it was not initialised here";
  comUninitialise();
  EXPECT_FALSE(comInitialised());

  // Now nothing has initialised the layer, so the first user does so and the matching release ends
  // it.
  EXPECT_EQ(com_init_ref(), 0);
  EXPECT_TRUE(comInitialised());
  com_release_ref();
  EXPECT_FALSE(comInitialised()) << "the last user undoes the initialisation made here";
}

TEST(ChildProcess, SplitsCommandLinesAndEndsChildren) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  // The cases cover runs of blanks, a quoted word with a blank in it, a backslash kept before an
  // ordinary letter, an escaped quote taken as a letter, an empty quoted word that still counts,
  // and a blank line that gives no words.
  for (const Case& c :
       std::initializer_list<Case>{{"prog a  b", {"prog", "a", "b"}},
                                   {"\"C:\\My Files\\x.exe\" -d", {"C:\\My Files\\x.exe", "-d"}},
                                   {"say \\\"hi\\\" \"\"", {"say", "\"hi\"", ""}},
                                   {"  ", {}}}) {
    EXPECT_EQ(splitCommandLine(c.line), c.words) << c.line;
  }
  auto child = ChildProcess::start({"sleep", "10"});
  ASSERT_NE(child, nullptr);
  // A wait that times out must not end or forget the child, which is why it is still running
  // afterwards.
  EXPECT_EQ(child->wait(20), ChildProcess::Wait::kTimedOut);
  EXPECT_TRUE(child->running());
  child->kill();
  EXPECT_FALSE(child->running());
  // A child ended by a signal reports 128 plus the signal number, as shells do: SIGTERM is 15,
  // which gives 143.
  EXPECT_EQ(child->exitStatus(), 128 + 15);
  auto exiting = ChildProcess::start({"sh", "-c", "exit 3"});
  ASSERT_NE(exiting, nullptr);
  // A time of -1 waits without limit, so the exit status is there to be read next.
  EXPECT_EQ(exiting->wait(-1), ChildProcess::Wait::kExited);
  EXPECT_EQ(exiting->exitStatus(), 3);
}

}  // namespace
}  // namespace tamrix::platform
