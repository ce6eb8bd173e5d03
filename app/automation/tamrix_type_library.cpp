/*
 * Constant tables that describe the automation interfaces, built from the bottom up. Parameter
 * lists feed the method tables, these feed the interface table, and the interfaces, enumerations
 * and imports meet in kLibrary, which tamrixTypeLibrary() hands out by reference. Clients build
 * the ids, parameter orders and enumerator numbers into their own code, so the entries are a
 * contract: changing or reordering one breaks callers that were compiled against it.
 */
#include "app/automation/tamrix_type_library.h"

namespace tamrix {
namespace {

using platform::EnumDescription;
using platform::EnumMember;
using platform::InterfaceDescription;
using platform::MethodDescription;
using platform::ParameterDescription;
using platform::TypeLibraryDescription;
using platform::kParamIn;
using platform::kParamOptional;
using platform::kParamOut;
using platform::kParamRetval;

// The parameter flags in the three combinations used below. A kRetval parameter is what a
// scripting client receives as the value of the call; it is a pointer and stands last in each list
// that has one.
constexpr uint16_t kIn = kParamIn;
// An optional parameter carries its default as text in the last field. For an enumeration that
// text is the number of the enumerator, so "0" for NAType means NATypeAsEmpty.
constexpr uint16_t kInOptional = kParamIn | kParamOptional;
constexpr uint16_t kRetval = kParamOut | kParamRetval;
// A dual interface can be called by dispatch id through IDispatch or directly through its slots,
// so both the ids and the order of the methods matter to clients.
constexpr uint16_t kDualFlags =
    platform::kInterfaceDual | platform::kInterfaceOleAutomation | platform::kInterfaceNonExtensible;

// IManager.
constexpr ParameterDescription kGetApplicationParameters[] = {
    {"CreateType", "CreateType", kInOptional, "1"},
    {"ShowLog", "VARIANT_BOOL", kInOptional, "false"},
    {"ppApp", "IApplication**", kRetval, ""}};
constexpr ParameterDescription kGetApplicationByProcessParameters[] = {
    {"pid", "INT", kInOptional, "0"}, {"ppApp", "IApplication**", kRetval, ""}};
// The CreateType default of "1" is ExistingOrNew in kCreateType, so GetApplication without
// arguments asks for that.
constexpr MethodDescription kManagerMethods[] = {
    {"GetApplication", kDispidGetApplication, kGetApplicationParameters, "Creates an Tamrix Application object."},
    {"GetApplicationByProcess", kDispidGetApplicationByProcess, kGetApplicationByProcessParameters,
     "Returns an Tamrix Application object for the specified Process ID"}};

// IApplication.
constexpr ParameterDescription kLookupParameters[] = {{"patternString", "BSTR", kIn, ""},
                                                      {"typeString", "BSTR", kInOptional, "\"\""},
                                                      {"returnType", "LookupReturnType", kInOptional, "0"},
                                                      {"names", "VARIANT*", kRetval, ""}};
// Without a kRetval entry a call gives back no value, only its success or failure; the Put methods
// are declared the same way.
constexpr ParameterDescription kRunParameters[] = {{"commandString", "BSTR", kIn, ""}};
constexpr ParameterDescription kListToArrayParameters[] = {{"nameString", "BSTR", kIn, ""},
                                                           {"nameArray", "VARIANT*", kRetval, ""}};
// The array comes in as a VARIANT, which can carry a string array as well as a range object.
constexpr ParameterDescription kArrayToListParameters[] = {{"nameArray", "VARIANT", kIn, ""},
                                                           {"nameString", "BSTR*", kRetval, ""}};
// NAType and naString recur in the other Get methods, next to each other and in this order.
constexpr ParameterDescription kGetParameters[] = {{"objectName", "BSTR", kIn, ""},
                                                   {"NAType", "NAType", kInOptional, "0"},
                                                   {"naString", "BSTR", kInOptional, "\"\""},
                                                   {"objectData", "VARIANT*", kRetval, ""}};
// Required inputs stand before optional ones here and in the other lists, so that a caller can
// leave arguments off at the end. A further required input would break the calls that do so.
constexpr ParameterDescription kPutParameters[] = {{"objectName", "BSTR", kIn, ""},
                                                   {"objectData", "VARIANT", kIn, ""},
                                                   {"DataType", "DataType", kInOptional, "0"},
                                                   {"WriteType", "WriteType", kInOptional, "0"}};
constexpr ParameterDescription kGetSeriesParameters[] = {{"seriesName", "BSTR", kIn, ""},
                                                         {"sampleString", "BSTR", kInOptional, "\"\""},
                                                         {"NAType", "NAType", kInOptional, "0"},
                                                         {"naString", "BSTR", kInOptional, "\"\""},
                                                         {"seriesData", "VARIANT*", kRetval, ""}};
// The sample comes third here but second in kGetSeriesParameters, because seriesData is required
// and has to precede the optional inputs.
constexpr ParameterDescription kPutSeriesParameters[] = {{"seriesName", "BSTR", kIn, ""},
                                                         {"seriesData", "VARIANT", kIn, ""},
                                                         {"sampleString", "BSTR", kInOptional, "\"\""},
                                                         {"SeriesType", "SeriesType", kInOptional, "0"},
                                                         {"WriteType", "WriteType", kInOptional, "0"}};
// Differs from kGetSeriesParameters only in the first entry, where a VARIANT takes the place of
// the BSTR.
constexpr ParameterDescription kGetGroupParameters[] = {{"seriesNames", "VARIANT", kIn, ""},
                                                        {"sampleString", "BSTR", kInOptional, "\"\""},
                                                        {"NAType", "NAType", kInOptional, "0"},
                                                        {"naString", "BSTR", kInOptional, "\"\""},
                                                        {"seriesData", "VARIANT*", kRetval, ""}};
constexpr ParameterDescription kPutGroupParameters[] = {{"seriesNames", "VARIANT", kIn, ""},
                                                        {"seriesData", "VARIANT", kIn, ""},
                                                        {"sampleString", "BSTR", kInOptional, "\"\""},
                                                        {"SeriesType", "SeriesType", kInOptional, "0"},
                                                        {"WriteType", "WriteType", kInOptional, "0"}};
// The list of GetGroup with groupOptions put in before the result. As a method of its own it
// leaves the parameter positions of GetGroup unchanged.
constexpr ParameterDescription kGetGroupExParameters[] = {{"seriesNames", "VARIANT", kIn, ""},
                                                          {"sampleString", "BSTR", kInOptional, "\"\""},
                                                          {"NAType", "NAType", kInOptional, "0"},
                                                          {"naString", "BSTR", kInOptional, "\"\""},
                                                          {"groupOptions", "BSTR", kInOptional, "\"\""},
                                                          {"seriesData", "VARIANT*", kRetval, ""}};

// The rows stand in the order of their dispatch ids, 1 to 15. Position fixes the slot of a method
// in a dual interface, so a new method goes at the end with a new id, as GetGroupEx with 15
// follows HideLog with 14; a row put in between would shift the slots of those after it. Rows with
// {} take no parameters.
constexpr MethodDescription kApplicationMethods[] = {
    {"Show", kDispidShow, {}, "Shows Tamrix window."},
    {"Hide", kDispidHide, {}, "Hides Tamrix window."},
    {"Lookup", kDispidLookup, kLookupParameters,
     "Returns an array of object names that match the specified pattern and/or type."},
    {"Run", kDispidRun, kRunParameters, "Run an Tamrix command."},
    {"ListToArray", kDispidListToArray, kListToArrayParameters,
     "Utility function to convert a space delimited string into a string array."},
    {"ArrayToList", kDispidArrayToList, kArrayToListParameters,
     "Utility function to convert a string array (or range) into a space delimited string."},
    {"Get", kDispidGet, kGetParameters, "Returns data from an object from the current workfile or from an expression."},
    {"Put", kDispidPut, kPutParameters, "Sends data into a new or existing object in the current workfile."},
    {"GetSeries", kDispidGetSeries, kGetSeriesParameters,
     "Returns data from the specified series object in the current workfile."},
    {"PutSeries", kDispidPutSeries, kPutSeriesParameters,
     "Sends data into a new or existing series object in the current workfile."},
    {"GetGroup", kDispidGetGroup, kGetGroupParameters,
     "Returns data from multiple series objects in the current workfile."},
    {"PutGroup", kDispidPutGroup, kPutGroupParameters,
     "Sends data into multiple new or existing series objects in the current workfile."},
    {"ShowLog", kDispidShowLog, {}, "Shows the COM Automation Log window."},
    {"HideLog", kDispidHideLog, {}, "Hides the COM Automation Log window."},
    {"GetGroupEx", kDispidGetGroupEx, kGetGroupExParameters,
     "Returns data from multiple series objects in the current workfile."}};

// Each row ties an interface id from the header to its method table. The base interface is given
// by name and is defined in the library listed in kImports.
constexpr InterfaceDescription kInterfaces[] = {
    {"IManager", kIidManager, "IDispatch", kDualFlags, "IManager Interface", kManagerMethods},
    {"IApplication", kIidApplication, "IDispatch", kDualFlags, "Main interface to Tamrix.Application.",
     kApplicationMethods}};

// Clients pass enumerators as plain numbers, so a value once given out has to keep its meaning.
// The same numbers appear as default texts in the parameter lists above and must be changed
// together with them.
constexpr EnumMember kCreateType[] = {{"NewInstance", 0}, {"ExistingOrNew", 1}, {"ExistingOnly", 2}};
constexpr EnumMember kLookupReturnType[] = {{"LookupReturnString", 0},
                                            {"LookupReturnArray", 1},
                                            {"LookupReturnMatrixAsRows", 2},
                                            {"LookupReturnMatrixAsColumns", 3}};
constexpr EnumMember kNaType[] = {{"NATypeAsEmpty", 0}, {"NATypeAsString", 1}, {"NATypeAsExcelNA", 2}};
constexpr EnumMember kDataType[] = {{"DataTypeAuto", 0},         {"DataTypeScalar", 1},
                                    {"DataTypeScalarAlpha", 2},  {"DataTypeSeries", 3},
                                    {"DataTypeSeriesAlpha", 4},  {"DataTypeVector", 5},
                                    {"DataTypeVectorCoefficient", 6}, {"DataTypeVectorAlpha", 7},
                                    {"DataTypeMatrix", 8},       {"DataTypeMatrixSymmetric", 9}};
// Put, PutSeries and PutGroup all default to 0, which is WriteUpdate.
constexpr EnumMember kWriteType[] = {{"WriteUpdate", 0},
                                     {"WriteOverwrite", 1},
                                     {"WriteMergePreferSource", 2},
                                     {"WriteMergePreferDestination", 3},
                                     {"WriteProtect", 4}};
constexpr EnumMember kSeriesType[] = {{"SeriesTypeAuto", 0}, {"SeriesTypeSeries", 1}, {"SeriesTypeAlpha", 2}};

// Parameters refer to an enumeration by its name, so the first field has to match their type text
// letter for letter, as "NAType" does in kGetParameters. The order of the rows is free of such
// ties.
constexpr EnumDescription kEnumerations[] = {
    {"CreateType", platform::guidOf("{A490A520-52C3-4ED9-993F-D30C6132A396}"), kCreateType},
    {"LookupReturnType", platform::guidOf("{740CF941-A667-4502-8338-12023930C16C}"), kLookupReturnType},
    {"NAType", platform::guidOf("{7BF6DC3F-E989-44C4-AF7B-116D80C86166}"), kNaType},
    {"DataType", platform::guidOf("{911AC65B-B5D9-49A7-9B42-46475EB993CD}"), kDataType},
    {"WriteType", platform::guidOf("{1DE8150B-D8B6-440E-A40F-7B4EA0FE7E0D}"), kWriteType},
    {"SeriesType", platform::guidOf("{815521A3-D33B-468E-BA95-D527DB6D1757}"), kSeriesType}};

// The standard OLE Automation library, which supplies IDispatch.
constexpr std::string_view kImports[] = {"stdole2.tlb 2.0"};

constexpr TypeLibraryDescription kLibrary{"Tamrix",       kTypeLibraryId, 1,           0, 0x409,
                                          "Tamrix 1.0 Type Library", kImports, kInterfaces, kEnumerations};

}  // namespace

// The result refers to a constant with static lifetime, so callers may keep the reference and need
// not release anything.
const TypeLibraryDescription& tamrixTypeLibrary() { return kLibrary; }

}  // namespace tamrix
