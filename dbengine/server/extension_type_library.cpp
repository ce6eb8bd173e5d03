/*
 * Holds the COM contract of the database extensions as compile-time tables, and registers or
 * unregisters that contract for a module on disk. The tables build upward: parameter arrays feed
 * method arrays, these feed the interface list, and the interfaces join the enumerations and the
 * import list in a single library description. Parameter types and base interfaces are named by
 * strings, so the compiler does not check that they match an entry elsewhere in the tables. The
 * registration functions do not use the description built here directly: they load one from the
 * module at the given path, act on it and then release the module. The variants for the running
 * library first find their own path and then take the same route.
 */
#include "dbengine/server/extension_type_library.h"

#include <optional>
#include <string>

#include "dbengine/server/extension_interface.h"
#include "platform/sys/shared_library.h"

namespace tamrix {
namespace {

using platform::EnumDescription;
using platform::EnumMember;
using platform::InterfaceDescription;
using platform::MethodDescription;
using platform::ParameterDescription;
using platform::TypeLibraryDescription;

// These short names keep the tables readable; each is a set of direction flags. By the COM rules,
// the caller allocates and frees what an input points to, while a string or variant handed back
// through an output is allocated by the extension and freed by the caller.
constexpr uint16_t kIn = platform::kParamIn;
constexpr uint16_t kOut = platform::kParamOut;
// With both directions set, the extension may replace the value it was given: under COM rules it
// frees the old string, stores a newly allocated one, and the caller frees whatever is there after
// the call.
constexpr uint16_t kInOut = platform::kParamIn | platform::kParamOut;
// A return value is also an output, so both flags are set. Automation clients see such a parameter
// as the result of the call, which is why it stands last in each list that has one.
constexpr uint16_t kRetval = platform::kParamOut | platform::kParamRetval;
constexpr uint16_t kOptional = platform::kParamIn | platform::kParamOptional;
// Dual means that a method can be called through its slot or by its dispatch id, so both must stay
// stable. Automation compatibility limits parameters to types that the standard marshaller can
// carry, and the non-extensible flag declares that the object has no members beyond those listed.
constexpr uint16_t kDualInterface =
    platform::kInterfaceDual | platform::kInterfaceOleAutomation | platform::kInterfaceNonExtensible;

// IDatabaseManager
constexpr ParameterDescription kManagerGetAttributes[] = {{"clientInfo", "BSTR", kIn, {}},
                                                          {"attr", "VARIANT*", kRetval, {}}};
constexpr ParameterDescription kManagerSetPreferences[] = {{"prefs", "BSTR", kIn, {}}};
// There are two results: the edited preferences come back through an ordinary output, and the
// success flag is the return value. A caller can therefore tell a call that ran without success
// from one that failed with an error code.
constexpr ParameterDescription kManagerConfigurePreferences[] = {{"server", "BSTR", kIn, {}},
                                                                 {"username", "BSTR", kIn, {}},
                                                                 {"password", "BSTR", kIn, {}},
                                                                 {"prefs", "BSTR*", kOut, {}},
                                                                 {"bSuccess", "VARIANT_BOOL*", kRetval, {}}};
constexpr ParameterDescription kManagerGetDatabaseIds[] = {{"server", "BSTR", kIn, {}},
                                                           {"username", "BSTR", kIn, {}},
                                                           {"password", "BSTR", kIn, {}},
                                                           {"databaseIds", "VARIANT*", kRetval, {}}};
// The two mode types are names of entries in kEnumerations and must be spelt exactly as they are
// there. The opened database is returned as an interface pointer, which by COM rules carries a
// reference that the caller has to release.
constexpr ParameterDescription kManagerOpenDb[] = {
    {"databaseId", "BSTR", kIn, {}},       {"oc_mode", "OpenCreateMode", kIn, {}},
    {"rw_mode", "ReadWriteMode", kIn, {}}, {"server", "BSTR", kIn, {}},
    {"username", "BSTR", kIn, {}},         {"password", "BSTR", kIn, {}},
    {"ppApp", "IDatabase**", kRetval, {}}};
// The returned flag separates the extension's work from the engine's. In the registry's
// whole-database operations, true means that the extension has done everything and false leaves
// the files to the caller. Rename and copy end with a flag of the same kind.
constexpr ParameterDescription kManagerDeleteDb[] = {{"databaseId", "BSTR", kIn, {}},
                                                     {"server", "BSTR", kIn, {}},
                                                     {"username", "BSTR", kIn, {}},
                                                     {"password", "BSTR", kIn, {}},
                                                     {"bSkipFileDelete", "VARIANT_BOOL*", kRetval, {}}};
constexpr ParameterDescription kManagerRenameDb[] = {
    {"srcDatabaseId", "BSTR", kIn, {}}, {"destDatabaseId", "BSTR", kIn, {}},
    {"server", "BSTR", kIn, {}},        {"username", "BSTR", kIn, {}},
    {"password", "BSTR", kIn, {}},      {"bSkipFileRename", "VARIANT_BOOL*", kRetval, {}}};
// The overwrite flag carries no direction attribute: it is passed by value.
constexpr ParameterDescription kManagerCopyDb[] = {{"srcDatabaseId", "BSTR", kIn, {}},
                                                   {"destDatabaseId", "BSTR", kIn, {}},
                                                   {"server", "BSTR", kIn, {}},
                                                   {"username", "BSTR", kIn, {}},
                                                   {"password", "BSTR", kIn, {}},
                                                   {"overwrite", "VARIANT_BOOL", 0, {}},
                                                   {"bSkipFileCopy", "VARIANT_BOOL*", kRetval, {}}};
// The illegal name goes in and the proposed one comes back through the same string. The return
// value is a separate matter: it says whether the user should confirm the proposal, not whether
// the name was changed.
constexpr ParameterDescription kManagerProposeName[] = {{"objectId", "BSTR*", kInOut, {}},
                                                        {"destFormat", "DbFormat", kIn, {}},
                                                        {"destFreqInfo", "BSTR", kIn, {}},
                                                        {"bRequiresPrompt", "VARIANT_BOOL*", kRetval, {}}};
constexpr ParameterDescription kManagerAdjustSearchNamePattern[] = {{"objectIdPattern", "BSTR*", kInOut, {}}};

// The order of the rows gives the slots and the second column gives the dispatch ids, and the two
// are independent. The seven methods inherited through IDispatch take slots 0 to 6, so Close is at
// slot 7 and OpenDb at slot 12. DeleteDb follows at slot 13 although its dispatch id jumps to 10.
// Inserting or moving a row shifts the slots of all later rows and breaks clients that call
// through them.
constexpr MethodDescription kManagerMethods[] = {
    {"Close", 0, {}, "Release any resources held by this database manager."},
    {"GetAttributes", 1, kManagerGetAttributes, "Describe the type of Database managed by this manager."},
    {"SetPreferences", 2, kManagerSetPreferences, "Receive user preferences for this manager."},
    {"ConfigurePreferences", 3, kManagerConfigurePreferences,
     "Provide a graphical interface to adjust user preferences for this manager."},
    {"GetDatabaseIds", 4, kManagerGetDatabaseIds, "Return a list of database identifiers."},
    {"OpenDb", 5, kManagerOpenDb, "Open an existing database or create a new database."},
    {"DeleteDb", 10, kManagerDeleteDb, "Delete an entire database."},
    {"RenameDb", 11, kManagerRenameDb, "Rename an entire databas.e"},
    {"CopyDb", 12, kManagerCopyDb, "Copy an entire database."},
    {"ProposeName", 13, kManagerProposeName,
     "Propose a new identifier for an object whose current identifier is illegal."},
    {"AdjustSearchNamePattern", 14, kManagerAdjustSearchNamePattern,
     "Adjust a name pattern to be used in an attribute search."},
};

// IDatabase
constexpr ParameterDescription kDatabaseGetAttributes[] = {{"attr", "VARIANT*", kRetval, {}}};
constexpr ParameterDescription kDatabaseSetAttributes[] = {{"attr", "VARIANT", kIn, {}}};
// Only the browser itself is the return value; the attribute names come back as a plain output. In
// the search by attributes the names are an input instead, because there the caller chooses them.
constexpr ParameterDescription kDatabaseSearchByBrowser[] = {{"browserArgs", "VARIANT", kIn, {}},
                                                             {"attrNames", "BSTR*", kOut, {}},
                                                             {"ppBrowser", "VARIANT*", kRetval, {}}};
constexpr ParameterDescription kDatabaseSearchByAttributes[] = {{"searchExpression", "BSTR", kIn, {}},
                                                                {"attrNames", "BSTR", kIn, {}}};
// The end of a search is reported by the returned flag and not by an error code, so a caller has
// to test the flag before it uses the name and the attributes.
constexpr ParameterDescription kDatabaseSearchNext[] = {{"objectId", "BSTR*", kOut, {}},
                                                        {"attr", "VARIANT*", kOut, {}},
                                                        {"objectFound", "VARIANT_BOOL*", kRetval, {}}};
constexpr ParameterDescription kDatabaseReadObjectAttributes[] = {
    {"objectId", "BSTR", kIn, {}}, {"destFreqInfo", "BSTR", kIn, {}}, {"attr", "VARIANT*", kOut, {}}};
// Attributes, values and ids are three separate outputs and none is marked as the return value, so
// Automation clients have to pass a variable for each of them.
constexpr ParameterDescription kDatabaseReadObject[] = {{"objectId", "BSTR", kIn, {}},
                                                        {"destFreqInfo", "BSTR", kIn, {}},
                                                        {"attr", "VARIANT*", kOut, {}},
                                                        {"vals", "VARIANT*", kOut, {}},
                                                        {"ids", "VARIANT*", kOut, {}}};
// Compared with the single read, both the names and the frequency become variants, so that one
// call can carry several of each. The outputs keep the same order and types, and their contents
// have to be checked for shape before use.
constexpr ParameterDescription kDatabaseReadObjects[] = {{"objectIds", "VARIANT", kIn, {}},
                                                         {"destFreqInfo", "VARIANT", kIn, {}},
                                                         {"attr", "VARIANT*", kOut, {}},
                                                         {"vals", "VARIANT*", kOut, {}},
                                                         {"ids", "VARIANT*", kOut, {}}};
// The name is passed in both directions, so the extension can store the object under another name
// and report it. A caller should go on with the name it gets back, not with the one it sent.
constexpr ParameterDescription kDatabaseWriteObject[] = {{"objectId", "BSTR*", kInOut, {}},
                                                         {"attr", "VARIANT", kIn, {}},
                                                         {"vals", "VARIANT", kIn, {}},
                                                         {"ids", "VARIANT", kIn, {}},
                                                         {"overwriteMode", "WriteType", kIn, {}}};
// The errors come first and are a pure output, unlike the names after them, which go both ways.
// The remaining arguments match the single write, including the WriteType mode, which applies to
// the whole call.
constexpr ParameterDescription kDatabaseWriteObjects[] = {
    {"errors", "VARIANT*", kOut, {}}, {"objectIds", "VARIANT*", kInOut, {}},
    {"attr", "VARIANT", kIn, {}},     {"vals", "VARIANT", kIn, {}},
    {"ids", "VARIANT", kIn, {}},      {"overwriteMode", "WriteType", kIn, {}}};
constexpr ParameterDescription kDatabaseDeleteObject[] = {{"objectId", "BSTR", kIn, {}}};
// Overwrite is the one optional argument in these tables. Its default is given as text, and \"0\"
// stands for false, so a client that leaves it out asks for a copy that does not overwrite.
// Optional arguments have to follow the required ones, so a new required argument must go before
// it.
constexpr ParameterDescription kDatabaseCopyObject[] = {{"srcObjectId", "BSTR", kIn, {}},
                                                        {"destObjectId", "BSTR*", kInOut, {}},
                                                        {"overwrite", "VARIANT_BOOL", kOptional, "0"}};
constexpr ParameterDescription kDatabaseRenameObject[] = {{"srcObjectId", "BSTR", kIn, {}},
                                                          {"destObjectId", "BSTR", kIn, {}}};
// Both the list and the flag are read and written by the extension. The delimiter is input only,
// so the caller decides how the names in the list are separated.
constexpr ParameterDescription kDatabaseListObjectAttributes[] = {
    {"attributeList", "BSTR*", kInOut, {}},
    {"delim", "BSTR", kIn, {}},
    {"scanForCustom", "VARIANT_BOOL*", kInOut, {}}};
constexpr ParameterDescription kDatabaseBeginWrite[] = {{"label", "BSTR", kIn, {}}};
constexpr ParameterDescription kDatabaseEndWrite[] = {{"reserved", "INT", kIn, {}}};
constexpr ParameterDescription kDatabaseGetCommandIds[] = {{"commandIds", "VARIANT*", kRetval, {}}};
constexpr ParameterDescription kDatabaseDoCommand[] = {
    {"commandId", "BSTR", kIn, {}}, {"args", "VARIANT", kIn, {}}, {"retval", "VARIANT*", kRetval, {}}};

// WriteObjects keeps its place in the slot order although its dispatch id is 20.
constexpr MethodDescription kDatabaseMethods[] = {
    {"Close", 0, {}, "Release any resources held by this database."},
    {"GetAttributes", 1, kDatabaseGetAttributes, "Fetch descriptive information about this Database."},
    {"SetAttributes", 2, kDatabaseSetAttributes, "Set descriptive information for this Database."},
    {"SearchByBrowser", 3, kDatabaseSearchByBrowser, "Initialize an interactive search of the database."},
    {"SearchByAttributes", 4, kDatabaseSearchByAttributes,
     "Initialize a search by attribute expression over objects in the database."},
    {"SearchNext", 5, kDatabaseSearchNext, "Read the next object of a search."},
    {"SearchAbort", 6, {}, "Abort a search."},
    {"ReadObjectAttributes", 7, kDatabaseReadObjectAttributes, "Read attributes for an object."},
    {"ReadObject", 8, kDatabaseReadObject, "Read attributes and data for a single object."},
    {"ReadObjects", 9, kDatabaseReadObjects, "Read attributes and data for multiple objects."},
    {"WriteObject", 10, kDatabaseWriteObject, "Write attributes and data for an object."},
    {"WriteObjects", 20, kDatabaseWriteObjects, "Write attributes and data for multiple objects."},
    {"DeleteObject", 11, kDatabaseDeleteObject, "Delete an object."},
    {"CopyObject", 12, kDatabaseCopyObject, "Copy an object."},
    {"RenameObject", 13, kDatabaseRenameObject, "Rename an object."},
    {"ListObjectAttributes", 14, kDatabaseListObjectAttributes,
     "Provide a list of attributes available for objects in this database"},
    {"BeginWrite", 15, kDatabaseBeginWrite, "Mark the beginning of one or more user write operations"},
    {"EndWrite", 16, kDatabaseEndWrite, "Mark the end of one or more user write operations"},
    {"GetCommandIds", 17, kDatabaseGetCommandIds,
     "Return a list of all custom commands available for this database."},
    {"DoCommand", 18, kDatabaseDoCommand, "Execute a custom command."},
};

// The result is marked as the return value here, whereas the event in the opposite direction has
// it as a plain output. The message ids are shared by both directions.
constexpr ParameterDescription kBrowserTamrixEvent[] = {
    {"id", "MessageId", kIn, {}}, {"commandArgs", "VARIANT", kIn, {}}, {"result", "VARIANT*", kRetval, {}}};
constexpr MethodDescription kBrowserMethods[] = {
    {"TamrixEvent", 1, kBrowserTamrixEvent, "Communicates an Tamrix database action or event."}};

// This callback belongs to an interface based on IUnknown, without dispatch. It can only be called
// through its slot, which is 3, directly after the three methods of IUnknown.
constexpr ParameterDescription kBrowserEventsBrowserEvent[] = {
    {"id", "MessageId", kIn, {}}, {"commandArgs", "VARIANT", kIn, {}}, {"result", "VARIANT*", kOut, {}}};
constexpr MethodDescription kBrowserEventsMethods[] = {
    {"BrowserEvent", 1, kBrowserEventsBrowserEvent,
     "Communicates a database browser action or event to Tamrix."}};

// Each row ties an interface id to a method table, and the id stands for that exact layout. COM
// treats a published interface as fixed, so a change to its methods or parameters calls for a new
// id; otherwise existing extensions would be called with the wrong layout. The first three are
// dual interfaces, while the events interface has no flags and a different base.
constexpr InterfaceDescription kInterfaces[] = {
    {"IDatabaseManager", kIidDatabaseManager, "IDispatch", kDualInterface,
     "Tamrix Database Extension Database Manager Interface.", kManagerMethods},
    {"IDatabase", kIidDatabase, "IDispatch", kDualInterface, "Tamrix Database Extension Database Interface.",
     kDatabaseMethods},
    {"IDatabaseBrowser", kIidDatabaseBrowser, "IDispatch", kDualInterface,
     "Tamrix Database Extension Database Browser Interface.", kBrowserMethods},
    {"IDatabaseBrowserEvents", kIidDatabaseBrowserEvents, "IUnknown", 0,
     "Tamrix Database Extension Browser Event Interface.", kBrowserEventsMethods},
};

// The numbers in this and the following enumerations are part of the binary contract, because
// compiled extensions hold the values and not the names. New members may be added with unused
// values, but existing ones must keep theirs.
constexpr EnumMember kOpenCreateMode[] = {
    {"FileOpen", 0}, {"FileCreate", 1}, {"FileOpenCreate", 2}, {"FileOverwrite", 3}};
constexpr EnumMember kReadWriteMode[] = {{"FileReadOnly", 0}, {"FileReadWrite", 1}};
constexpr EnumMember kWriteType[] = {{"WriteUpdate", 0},
                                     {"WriteOverwrite", 1},
                                     {"WriteMergePreferSource", 2},
                                     {"WriteMergePreferDestination", 3},
                                     {"WriteProtect", 4}};
// The values are sparse format ids, not positions in the list. The ids from 50 to 59 that
// registered extensions usually get have no member here.
constexpr EnumMember kDbFormat[] = {{"SameAsSelf", 0}, {"TamrixDatabase", 1}, {"TamrixWorkfile", 18}};
// Activate is 10, so the values 4 to 9 are unassigned and code must not treat the ids as a
// continuous range.
constexpr EnumMember kMessageId[] = {
    {"Exit", 0}, {"AddSelected", 1}, {"CopySelected", 2}, {"DragSelected", 3}, {"Activate", 10}};

// The table below shows plain engine codes, but the published value is the one that
// extension_error_code makes of them: FILE_DISK_FULL is listed with 113 and published as
// extension_error_code(113). The conversion runs at compile time, and the name is only viewed, so
// it must be a literal or otherwise outlive the table.
constexpr EnumMember errorMember(std::string_view name, int32_t code) {
  return {name, extension_error_code(code)};
}

// Runs of consecutive engine codes, each starting at a hundred.
constexpr EnumMember kErrorCode[] = {
    errorMember("FILE_HANDLES_EXHAUSTED", 100),
    errorMember("FILE_ACCESS_DENIED", 101),
    errorMember("FILE_LOCK_UNAVAILABLE", 102),
    errorMember("FILE_IO_FAILED", 103),
    errorMember("FILE_FILENAME_INVALID", 104),
    errorMember("FILE_PATHNAME_INVALID", 105),
    errorMember("FILE_FILENAME_IN_USE", 106),
    errorMember("FILE_MODE_INCORRECT", 107),
    errorMember("FILE_VERIFY_FAILED", 108),
    errorMember("FILE_MYSTERY_ERROR", 109),
    errorMember("FILE_SEEK_OUTSIDE_FILE", 110),
    errorMember("FILE_BOUNDS_VIOLATION", 111),
    errorMember("FILE_NOT_RESIZEABLE", 112),
    errorMember("FILE_DISK_FULL", 113),
    errorMember("FILE_COPY_TO_SELF", 114),
    errorMember("FILE_LENGTH_UNEXPECTED", 115),
    errorMember("FILE_DIRECTORY_INVALID", 116),
    errorMember("FILE_FILENAME_ILLEGAL", 117),
    errorMember("FILE_TOO_LARGE", 118),
    errorMember("RECORD_FILE_UNREADABLE_VERSION", 200),
    errorMember("RECORD_FILE_UNWRITEABLE_VERSION", 201),
    errorMember("RECORD_FILE_PASSWORD_REQUIRED", 202),
    errorMember("RECORD_FILE_UNRECOGNISED_LINK", 203),
    errorMember("RECORD_FILE_ALLOCATION_CORRUPTED", 204),
    errorMember("RECORD_FILE_LINKS_CORRUPTED", 205),
    errorMember("RECORD_FILE_COUNT_INCONSISTENT", 206),
    errorMember("RECORD_FILE_COUNT_UNREPAIRABLE", 207),
    errorMember("RECORD_FILE_NO_INTRADAY_SUPPORT", 208),
    errorMember("SECURITY_NAME_IN_USE", 300),
    errorMember("SECURITY_ID_IN_USE", 301),
    errorMember("SECURITY_FILE_CORRUPTED", 302),
    errorMember("SECURITY_FILE_INCONSISTENT", 303),
    errorMember("SECURITY_LOGIN_INVALID", 304),
    errorMember("SECURITY_UID_INVALID", 305),
    errorMember("SECURITY_GID_INVALID", 306),
    errorMember("SECURITY_ACCESS_DENIED", 307),
    errorMember("HEADER_FIELD_NAME_INVALID", 400),
    errorMember("HEADER_FIELD_MISSING", 401),
    errorMember("HEADER_FIELD_ACCESS_DENIED", 402),
    errorMember("HEADER_VERSION_TOO_OLD", 403),
    errorMember("RECORD_NAME_ILLEGAL", 500),
    errorMember("RECORD_NAME_INVALID", 501),
    errorMember("RECORD_NAME_IN_USE", 502),
    errorMember("RECORD_DEST_IS_SOURCE", 503),
    errorMember("RECORD_RIDS_EXHAUSTED", 504),
    errorMember("RECORD_INVALID_RID", 505),
    errorMember("RECORD_INVALID_OPERATION", 506),
    errorMember("RECORD_EMPTY_BLOB", 507),
    errorMember("RECORD_INVALID_BLOB_LENGTH", 508),
    errorMember("RECORD_INVALID_OBJECT_TYPE", 509),
    errorMember("RECORD_INVALID_BLOB_HEADER", 510),
    errorMember("RECORD_NAME_AMBIGUOUS", 511),
    errorMember("RECORD_UP_TO_DATE", 512),
    errorMember("SYNTAX_ERROR", 900),
    errorMember("CHECK_FAILED", 901),
    errorMember("USER_ABORT", 902),
    errorMember("PROCESS_EXECUTE_FAILED", 903),
    errorMember("STRING_TOKENS_EXHAUSTED", 904),
    errorMember("STRING_PATTERN_MISMATCH", 905),
    errorMember("FOREIGN_FORMAT_INVALID", 1500),
    errorMember("FOREIGN_VERSION_UNSUPPORTED", 1501),
    errorMember("FOREIGN_FEATURES_UNSUPPORTED", 1502),
    errorMember("FOREIGN_CREATE_UNSUPPORTED", 1503),
    errorMember("FOREIGN_WRITE_ACCESS_UNSUPPORTED", 1504),
    errorMember("FOREIGN_OPEN_FAILED", 1505),
    errorMember("FOREIGN_OPERATION_UNSUPPORTED", 1506),
    errorMember("FOREIGN_TYPE_READ_UNSUPPORTED", 1507),
    errorMember("FOREIGN_TYPE_WRITE_UNSUPPORTED", 1508),
    errorMember("FOREIGN_FREQ_READ_UNSUPPORTED", 1509),
    errorMember("FOREIGN_FREQ_WRITE_UNSUPPORTED", 1510),
    errorMember("FOREIGN_FREQ_INVALID", 1511),
    errorMember("FOREIGN_DATE_INVALID", 1512),
    errorMember("FOREIGN_RANGE_MISMATCH", 1513),
    errorMember("FOREIGN_DATA_UNREPRESENTABLE", 1514),
    errorMember("FOREIGN_FILE_UNEXPECTED_END", 1515),
    errorMember("FOREIGN_CONVMETH_INVALID", 1516),
    errorMember("FOREIGN_SYNTAX_ERROR", 1517),
    errorMember("FOREIGN_CLIPBOARD_FORMAT_INVALID", 1518),
    errorMember("FOREIGN_UNSUPPORTED_VARIANT", 1519),
    errorMember("FOREIGN_IDENTIFIERS_MISMATCH", 1520),
    errorMember("FOREIGN_IDENTIFIERS_INVALID", 1521),
    errorMember("FOREIGN_FORMAT_IN_USE", 1522),
    errorMember("FOREIGN_SEARCH_TRUNCATED", 1523),
    errorMember("FOREIGN_SEARCH_FAILED", 1524),
    errorMember("FOREIGN_UNSUBSCRIBED_READ", 1525),
    errorMember("FOREIGN_SEARCH_PENDING", 1526),
    errorMember("FOREIGN_SEARCH_INVALID", 1527),
    errorMember("FOREIGN_PATH_UNREGISTERED", 1600),
    errorMember("FOREIGN_DLL_NOT_FOUND", 1601),
    errorMember("FOREIGN_FUNCTION_NOT_FOUND", 1602),
    errorMember("FOREIGN_INITIALISE_FAILED", 1603),
    errorMember("FOREIGN_LIB_VER_UNSUPPORTED", 1604),
    errorMember("FOREIGN_LIBRARY_ERROR", 1605),
    errorMember("FOREIGN_SERVER_INVALID", 1606),
    errorMember("FOREIGN_ACCESS_DENIED", 1607),
    errorMember("FOREIGN_XML_ERROR", 1608),
    errorMember("FOREIGN_DATABASE_TYPE_UNRECOGNIZED", 1609),
    errorMember("FOREIGN_SERVER_NOT_PROVIDED", 1610),
    errorMember("FOREIGN_PAGE_NOT_FOUND", 1611),
    errorMember("FOREIGN_CONFIGURATION_REQUIRED", 1612),
};
// The runs add up as 19 + 9 + 8 + 4 + 13 + 6 + 28 + 13 = 100. The check catches an added or
// dropped row, but not a wrong number or a repeated code. Registry codes such as 1529, 1614 and
// 1616 lie outside the listed runs and have no published name.
static_assert(std::size(kErrorCode) == 100, "the contract lists 100 error codes");

// The names in the first column are what the parameter tables refer to, so renaming one means
// changing the type strings as well. No parameter uses ErrorCode as its type, and it is the one
// entry without an id of its own.
constexpr EnumDescription kEnumerations[] = {
    {"OpenCreateMode", platform::guidOf("{19918C45-3CAB-46F8-A593-27954DD1B353}"), kOpenCreateMode},
    {"ReadWriteMode", platform::guidOf("{7858C72A-5E31-4BF7-80A9-AD470399CA6B}"), kReadWriteMode},
    {"WriteType", platform::guidOf("{69DE838F-52E9-4090-B875-3DE30A22283E}"), kWriteType},
    {"DbFormat", platform::guidOf("{A4AAADDB-7CDD-461A-AC7C-A0BFBD6520E3}"), kDbFormat},
    {"MessageId", platform::guidOf("{51BC508A-F2DB-4131-8206-9B3B5423EADF}"), kMessageId},
    {"ErrorCode", platform::kNullGuid, kErrorCode},
};

// The standard OLE Automation library defines IUnknown and IDispatch, which the interface table
// names as bases.
constexpr std::string_view kImports[] = {"stdole2"};

// The library id, the version 1.0 and the locale 1033 together identify the registration. The
// title repeats the version as text, so the two have to change together.
constexpr TypeLibraryDescription kTamrixTdx = {"TamrixTdx",
                                               platform::guidOf("{03FF96C6-3C5E-4B3F-9308-04E48DA61D10}"),
                                               1,
                                               0,
                                               1033,
                                               "Tamrix Database Extension 1.0 Type Library",
                                               kImports,
                                               kInterfaces,
                                               kEnumerations};

// The library file that holds this code.
std::optional<std::string> ownModulePath() {
  // Any address inside this library would do for the lookup; the accessor serves because it is
  // defined here. The result is empty when no path is found, and the callers have to test for
  // that.
  return platform::sharedLibraryPathOf(reinterpret_cast<const void*>(&tamrix_tdx_type_library));
}

}  // namespace

// The description is a constant with static storage, so the reference stays valid for as long as
// this library is loaded and nobody has to free it.
const platform::TypeLibraryDescription& tamrix_tdx_type_library() { return kTamrixTdx; }

platform::ComResult register_type_library_of(const char* module_path) {
  // A missing path is refused here, before the loader sees it.
  if (module_path == nullptr) return platform::kComNullPointer;
  const platform::TypeLibraryDescription* library = nullptr;
  void* module = nullptr;
  // On success the loader fills in both the description and the module handle. On failure the
  // function returns the loader's code at once and releases nothing.
  const platform::ComResult loaded =
      platform::loadTypeLibraryFromModule(module_path, kTamrixTdxResourceId, library, module);
  if (platform::comFailed(loaded)) return loaded;
  // The description has to be used while the module is still held. The result is kept in a
  // variable so that the module is released whether or not the registration succeeds, and the
  // caller still gets the registration's own code.
  const platform::ComResult result = platform::registerTypeLibrary(*library, module_path);
  platform::releaseTypeLibraryModule(module);
  return result;
}

platform::ComResult unregister_type_library_of(const char* module_path) {
  if (module_path == nullptr) return platform::kComNullPointer;
  const platform::TypeLibraryDescription* library = nullptr;
  void* module = nullptr;
  const platform::ComResult loaded =
      platform::loadTypeLibraryFromModule(module_path, kTamrixTdxResourceId, library, module);
  if (platform::comFailed(loaded)) return loaded;
  // The identity comes from the description found in the module, not from the table above. If the
  // module at that path carries another version, it is that version's registration that is
  // removed. The fields are read before the release below.
  const platform::ComResult result = platform::unregisterTypeLibrary(library->libid, library->majorVersion,
                                                                     library->minorVersion, library->locale);
  platform::releaseTypeLibraryModule(module);
  return result;
}

platform::ComResult register_own_type_library() {
  const std::optional<std::string> path = ownModulePath();
  // The path string lives in the local optional, so the pointer passed on is valid for the whole
  // call. Without a path there is nothing to load, and the caller gets the load failure code
  // instead of the null pointer code.
  return path ? register_type_library_of(path->c_str()) : platform::kComCannotLoadLibrary;
}

platform::ComResult unregister_own_type_library() {
  const std::optional<std::string> path = ownModulePath();
  // Finds the path again instead of relying on an earlier registration, so it can be called in a
  // process that never registered the library.
  return path ? unregister_type_library_of(path->c_str()) : platform::kComCannotLoadLibrary;
}

}  // namespace tamrix
