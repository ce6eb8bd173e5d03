/*
 * Registers database extensions through the class registry file and a real probe library, and
 * checks the format rows, managers and error codes that follow. A bare ProgId makes the engine ask
 * the library for its attributes at registration, while a ProgId followed by attributes in
 * parentheses gets its row from the text and a manager at first use. The registered extensions are
 * state shared between tests, so the fixture empties it before and after each one. Counters
 * exported by the probe show when objects are made, asked and closed. The last test works without
 * the library and feeds failure results straight to the error translation.
 */
#include "dbengine/server/extension_registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dbengine/tests/index_test_support.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/sys/shared_library.h"
#include "platform/testing/test_support.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

constexpr platform::Guid kClsidRegistryProbe = platform::guidOf("{6E2B7C1A-8F34-4D5E-9A61-3C0F2B8D7E45}");
// The guarded libraries test writes this id out again in braces, before registering it under a
// relative path, so the two spellings have to change together.
constexpr platform::Guid kClsidElsewhere = platform::guidOf("{0B1D5E3C-77A2-4F19-8C4B-2D6E9F0A1B37}");
constexpr const char* kRegistryProgId = "Tamrix.ProbeExtension";

using testing::cs;

using testing::messageOf;

// A copy of the probe library that only its owner can write.
const std::string& registryProbeLibrary() {
  // The lambda runs once, so every caller gets the same path. The copy must not be repeated,
  // because copy_file refuses an existing target by default.
  static const std::string path = [] {
    const fs::path copy = testing::freshTestPath("extension_probe.so");
    fs::copy_file(fs::path(TAMRIX_DB_PROBE_DIR) / "libtxdbextprobe.so", copy);
    // Nobody but the owner gets a write bit; the guarded libraries test adds one to this starting
    // point and takes it away again.
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return copy.string();
  }();
  return path;
}

// The probe registered in the class registry file under kRegistryProgId, the file
// writable by its owner only.
std::string installProbe() {
  const std::string& path = registryProbeLibrary();
  // EXPECT is needed here, since the ASSERT macros work only in functions that return void.
  EXPECT_TRUE(platform::registerServerLibrary(kClsidRegistryProbe, kRegistryProgId, path));
  // This comes after the registration because fs::permissions throws when the file does not exist
  // yet.
  fs::permissions(platform::classRegistryPath(), fs::perms::owner_read | fs::perms::owner_write |
                                                     fs::perms::group_read | fs::perms::others_read);
  return path;
}

// Calls an exported counter of the probe, which takes no arguments, and gives -1 if the library
// lacks the symbol. The counts can carry over from earlier tests, so callers compare with a value
// read beforehand and not with zero.
int32_t registryProbeCount(const char* function) {
  void* library = platform::loadSharedLibrary(registryProbeLibrary());
  auto f = reinterpret_cast<int32_t (*)()>(platform::sharedLibrarySymbol(library, function));
  return f != nullptr ? f() : -1;
}

// Turns the outcome into a number: 0 when the registration went through, otherwise the code of the
// exception. The message is written on failure only, so a caller's string keeps its old content
// after a success.
int32_t codeOfRegistering(const std::string& text, int32_t requested = 0, std::string* message = nullptr) {
  try {
    (void)register_extension(cs(text), requested);
  } catch (const db_exception& e) {
    if (message != nullptr) *message = messageOf(e);
    return e.code;
  }
  return 0;
}

class ExtensionRegistry : public ::testing::Test {
 protected:
  // Registering the probe again before each test also resets the permissions of the registry file,
  // which one test changes.
  void SetUp() override {
    release_all_extensions();
    (void)installProbe();
  }
  void TearDown() override { release_all_extensions(); }
};

TEST_F(ExtensionRegistry, RegistersFromTheProgIdAndOnceOnly) {
  const int32_t calls = registryProbeCount("probe_attribute_calls");
  // With 0 as the requested id the registry picks one itself, starting at 50.
  EXPECT_EQ(register_extension(cs(kRegistryProgId), 0), 50);
  EXPECT_EQ(registryProbeCount("probe_attribute_calls"), calls + 1);
  const format_row* row = find_format(50);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(std::string(row->name), "Probe");
  EXPECT_EQ(std::string(row->ext), "prb") << "extensions are lower-cased";
  EXPECT_EQ(std::string(row->type), "Probe") << "the description up to its first blank";
  // The two NO_SEARCH bits go with an attribute text that has no search entry, and login=user|pass
  // sets both the TAKES and the NEEDS bit for user and for password.
  EXPECT_EQ(row->flags, TX_FORMAT_CREATABLE | TX_FORMAT_NO_SEARCH_ALL | TX_FORMAT_NO_ATTRIBUTE_SEARCH |
                            TX_FORMAT_LISTS_DATABASES | TX_FORMAT_TAKES_USER | TX_FORMAT_NEEDS_USER |
                            TX_FORMAT_TAKES_PASSWORD | TX_FORMAT_NEEDS_PASSWORD | TX_FORMAT_NAMED_DATABASES);
  EXPECT_EQ(format_attribute_text(50, 0).view(),
            "name=Probe,description=Probe Database,type=Probe,ext=prb,extlist=prb,dbids,dbidlabel=Database,"
            "login=user|pass");

  // The ProgId is matched without regard to case, so this finds the extension already held and
  // returns its id. Asking for 50 by number is accepted too, because that is the id it has.
  EXPECT_EQ(register_extension(cs("TAMRIX.probeextension"), 0), 50);
  EXPECT_EQ(register_extension(cs(kRegistryProgId), 50), 50);
  EXPECT_EQ(registered_extension_count(), 1);
  EXPECT_EQ(registryProbeCount("probe_attribute_calls"), calls + 1) << "the extension is not asked again";

  std::string message;
  // Asking for an id other than the one held, here 1 against 50, raises 1522 and leaves the count
  // at 1.
  EXPECT_EQ(codeOfRegistering(kRegistryProgId, 1, &message), 1522);
  EXPECT_EQ(message, "format 1 already in use");
  EXPECT_EQ(registered_extension_count(), 1);
}

TEST_F(ExtensionRegistry, AnAttributeTextStandsInUntilFirstUse) {
  const int32_t live = registryProbeCount("probe_live_managers");
  // The blank before the parenthesis is tolerated. NAME also fills in the type and the
  // description, as the text gives neither.
  EXPECT_EQ(register_extension(cs(std::string(kRegistryProgId) + " (NAME=Test,EXT=tst)"), 0), 50);
  EXPECT_EQ(registryProbeCount("probe_live_managers"), live) << "no object yet";
  const format_row* row = find_format(50);
  EXPECT_EQ(std::string(row->name), "Test");
  EXPECT_EQ(std::string(row->ext), "tst");
  EXPECT_EQ(std::string(row->type), "Test");
  EXPECT_EQ(std::string(row->description), "Test");
  // The index counts registered extensions from 0 and is not the format id, so format 50 is index
  // 0 here. Passing false asks for an existing manager without creating one.
  EXPECT_EQ(extension_manager(0, false), nullptr);
  EXPECT_EQ(format_attribute_text(50, 0).view(), "") << "without a manager and not asked to start one";

  // The second argument 1 lets the call create the manager, which raises the live count by one.
  const counted_string text = format_attribute_text(50, 1);
  EXPECT_EQ(registryProbeCount("probe_live_managers"), live + 1);
  // The row is looked up afresh, since creating the manager replaced the attributes it was built
  // from.
  EXPECT_EQ(std::string(find_format(50)->name), "Probe") << "the manager's own set replaces the text";
  EXPECT_NE(text.view().find("name=Probe"), std::string_view::npos);

  const int32_t closes = registryProbeCount("probe_close_calls");
  release_all_extensions();
  EXPECT_EQ(registryProbeCount("probe_live_managers"), live);
  EXPECT_EQ(registryProbeCount("probe_close_calls"), closes + 1);
  EXPECT_EQ(find_format(50), nullptr);
  EXPECT_EQ(registered_extension_count(), 0);
}

TEST_F(ExtensionRegistry, TakesTheFirstFreeIdAndAtMostTen) {
  // None of these ProgIds is in the registry file. That goes unnoticed here, because an attribute
  // text puts off the search for the class until a manager is needed.
  EXPECT_EQ(register_extension(cs("One.Ext(NAME=One)"), 0), 50);
  EXPECT_EQ(register_extension(cs("Two.Ext(NAME=Two)"), 0), 51);
  // Without a name the row gets one from its position: id 52 is the third extension, hence
  // Extension3 and Com3.
  EXPECT_EQ(register_extension(cs("Three.Ext(DESCRIPTION=)"), 0), 52);
  EXPECT_EQ(std::string(find_format(52)->name), "Extension3");
  EXPECT_EQ(std::string(find_format(52)->type), "Com3") << "an empty description";
  // Seven more, for i from 3 to 9, bring the three above to the limit of ten. The next one fails
  // with 1603, and its message quotes the whole text, attributes included.
  for (int32_t i = 3; i < 10; ++i) (void)register_extension(cs("More" + std::to_string(i) + "(NAME=x)"), 0);
  std::string message;
  EXPECT_EQ(codeOfRegistering("Eleventh.Ext(NAME=x)", 0, &message), 1603);
  EXPECT_EQ(message, "unable to initialise Eleventh.Ext(NAME=x) library");
  EXPECT_EQ(registered_extension_count(), 10);
}

TEST_F(ExtensionRegistry, AttributeTextsAreCheckedAsOutsideInput) {
  std::string message;
  EXPECT_EQ(codeOfRegistering("Newer.Ext(NAME=Newer,MINVER=80)", 0, &message), 2103);
  EXPECT_EQ(message, "Newer database extension requires a more recent version of Tamrix");
  // Read as unsigned, -1 becomes the largest number there is and so lies above the engine's
  // version.
  EXPECT_EQ(codeOfRegistering("Wrapped.Ext(NAME=x,MINVER=-1)"), 2103) << "versions compare unsigned";
  EXPECT_EQ(codeOfRegistering("Broken.Ext(NAME=a,,EXT=b)"), 900) << "an empty field";
  // The refused texts took no id, so the next registration still gets 50.
  EXPECT_EQ(registered_extension_count(), 0);
  EXPECT_EQ(find_format(50), nullptr);

  // The attribute values are read in either case. SEARCH=all leaves out the NO_SEARCH_ALL bit that
  // the probe's row has, while Browser adds its own bit and the attribute search stays off.
  EXPECT_EQ(
      register_extension(cs("Server.Ext(NAME=S,LOGIN=Server|DBID,SEARCH=all|Browser,LOCKING=SHORT)"), 0), 50);
  const format_row* row = find_format(50);
  EXPECT_EQ(row->kind, formatkind::kServer);
  EXPECT_EQ(row->flags, TX_FORMAT_CREATABLE | TX_FORMAT_NO_ATTRIBUTE_SEARCH | TX_FORMAT_BROWSER_SEARCH |
                            TX_FORMAT_SHORT_LOCKING | TX_FORMAT_NEEDS_SERVER | TX_FORMAT_NAMED_DATABASES);
  EXPECT_EQ(registered_extension(0).attribute_form, 8);
}

TEST_F(ExtensionRegistry, LoadsOnlyGuardedLibrariesNamedInTheRegistryFile) {
  std::string message;
  // With no attribute text the class is needed at once, so a ProgId missing from the file fails
  // during registration.
  EXPECT_EQ(codeOfRegistering("Tamrix.NotRegistered", 0, &message), 1603);
  EXPECT_EQ(message, "unable to initialise Tamrix.NotRegistered library");

  // A class id in braces is no way around the file.
  EXPECT_EQ(codeOfRegistering("{0B1D5E3C-77A2-4F19-8C4B-2D6E9F0A1B37}"), 1603);
  ASSERT_TRUE(platform::registerServerLibrary(kClsidElsewhere, "Tamrix.Relative", "libtxdbextprobe.so"));
  EXPECT_EQ(codeOfRegistering("Tamrix.Relative"), 1603) << "a library not named by its full path";

  const int32_t live = registryProbeCount("probe_live_managers");
  const fs::path file = platform::classRegistryPath();
  // The add option leaves the other bits alone. The bit is removed again before the library is
  // tried, so that each refusal has a single cause.
  fs::permissions(file, fs::perms::others_write, fs::perm_options::add);
  EXPECT_EQ(codeOfRegistering(kRegistryProgId), 1603) << "a registry file others can write";
  fs::permissions(file, fs::perms::others_write, fs::perm_options::remove);

  const std::string& library = registryProbeLibrary();
  // Write access for the group is enough for a refusal, even with others still shut out.
  fs::permissions(library, fs::perms::group_write, fs::perm_options::add);
  EXPECT_EQ(codeOfRegistering(kRegistryProgId), 1603) << "a library others can write";
  fs::permissions(library, fs::perms::group_write, fs::perm_options::remove);
  EXPECT_EQ(registryProbeCount("probe_live_managers"), live) << "nothing was made";

  // The same ProgId registers once both bits are back, which shows that the permissions caused the
  // refusals.
  EXPECT_EQ(register_extension(cs(kRegistryProgId), 0), 50);
}

TEST_F(ExtensionRegistry, AMissingDotNetRuntimeIsNamedAtFirstUse) {
  // Neither the absent class nor the DOTNET entry matters yet. Both come into play when a manager
  // is asked for, and 35 then reads as version 3.5 in the message.
  EXPECT_EQ(register_extension(cs("Tamrix.NotRegistered(NAME=Net,DOTNET=35)"), 0), 50);
  try {
    (void)extension_manager(0, true);
    // FAIL returns from the test and does not throw, so the handler below cannot swallow it.
    FAIL() << "a manager was made";
  } catch (const db_exception& e) {
    EXPECT_EQ(
        messageOf(e),
        "database extension 'Tamrix.NotRegistered' requires Microsoft .NET version 3.5 which could not be "
        "found on your system");
  }
  EXPECT_EQ(extension_manager(0, false), nullptr);
  // Without a DOTNET entry the same absence gives the plain 1603. This is the second extension, so
  // its manager has index 1.
  EXPECT_EQ(register_extension(cs("Tamrix.Other(NAME=Plain)"), 0), 51);
  try {
    (void)extension_manager(1, true);
    FAIL() << "a manager was made";
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, 1603);
  }
}

TEST_F(ExtensionRegistry, ManagerOperationsReachTheExtension) {
  ASSERT_EQ(register_extension(cs(kRegistryProgId), 0), 50);
  // Entries are separated by newlines, and a tab divides the database id from its description.
  EXPECT_EQ(extension_database_list(50, cs(""), cs(""), cs("")).view(),
            "first\tFirst one\nsecond\tSecond one");
  EXPECT_FALSE(delete_extension_database(50, cs("db"), cs(""), cs(""), cs("")));
  EXPECT_TRUE(copy_extension_database(50, cs("a"), cs("b"), cs(""), cs(""), cs(""), 1));
  try {
    (void)rename_extension_database(50, cs("old"), cs("new"), cs(""), cs(""), cs(""));
    FAIL() << "renamed";
  } catch (const db_exception& e) {
    EXPECT_EQ(messageOf(e), "file 'old' does not exist");
  }
  counted_string name = cs("x y");
  EXPECT_FALSE(propose_extension_name(50, name, 1, nullptr));
  EXPECT_EQ(name.view(), "x y") << "not implemented: the name stays";
  try {
    (void)configure_extension_preferences(50, cs(""), cs(""), cs(""));
    FAIL() << "configured";
  } catch (const db_exception& e) {
    EXPECT_EQ(messageOf(e), "there are no preferences to configure for Probe format databases");
  }
  // 51 would be the next id but nobody holds it, and the exception carries the number as its
  // argument.
  try {
    (void)find_extension_by_format(51);
    FAIL() << "found";
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, 1609);
    EXPECT_EQ(e.arguments.view(), "51");
  }
}

// Each row leaves an error description, as a failing extension would, and then translates a
// result. Codes in the accepted list, here 1613 and 501, are returned with the description;
// anything else raises 1605 with the description or, if that is empty, a text made from the
// result.
TEST(ExtensionErrors, ResultsMapToEngineCodes) {
  struct Case {
    uint32_t result;
    const char* description;
    int32_t code;         // accepted: the code returned
    const char* message;  // otherwise: the 1605 raised
  };
  // Results from 0x80040200 upwards carry an engine code as their offset, so adding 501 yields
  // 501, which is accepted. An offset of 77 is not in the list and shows up as error #77. The
  // standard not-implemented result 0x80004001 becomes 1613.
  const Case cases[] = {
      {0x80004001u, "", 1613, nullptr},
      {0x80040200u + 501, "no A", 501, nullptr},
      {0x80040200u, "nothing to say", 0, "Probe library error: 'nothing to say'"},
      {0x80040200u + 77, "", 0, "Probe library error: 'IDispatch error #77'"},
      {0x80070005u, "", 0, "Probe library error: 'Access is denied.'"},
      {0x81234567u, "", 0, "Probe library error: 'Unknown error 0x81234567'"},
      {0x80004005u, "a; b", 0, "Probe library error: 'a; b'"},
  };
  for (const Case& c : cases) {
    platform::comSetErrorInfo(c.description, "Probe", kIidDatabase);
    try {
      counted_string text;
      const int32_t code = translate_extension_error(cs("Probe"), static_cast<platform::ComResult>(c.result),
                                                     {1613, 501}, &text);
      EXPECT_EQ(code, c.code) << std::hex << c.result;
      EXPECT_EQ(text.view(), c.description);
      EXPECT_EQ(c.message, nullptr) << std::hex << c.result;
    } catch (const db_exception& e) {
      EXPECT_EQ(e.code, 1605);
      // The assertion keeps a null message out of the string comparison below.
      ASSERT_NE(c.message, nullptr) << std::hex << c.result;
      EXPECT_EQ(messageOf(e), c.message);
    }
  }
  // A description holding just the generic .NET exception text is dropped, so the string ends up
  // empty instead of keeping its old content. The code comes from the result, 501, and not from
  // the number in the text, whose offset would be 373.
  platform::comSetErrorInfo("System.Runtime.InteropServices.COMException (0x80040375)", "Probe",
                            kIidDatabase);
  counted_string text = cs("kept?");
  EXPECT_EQ(translate_extension_error(cs("Probe"), static_cast<platform::ComResult>(0x80040200u + 501), {501},
                                      &text),
            501);
  EXPECT_EQ(text.view(), "");
}

}  // namespace
}  // namespace tamrix
