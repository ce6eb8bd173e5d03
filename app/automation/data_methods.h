#pragma once
// The Application's data members: GetSeries, PutSeries, GetGroup,
// GetGroupEx, PutGroup, ListToArray, ArrayToList, Get, Put and Lookup. Each
// runs in the frame of a client's call (refused while a command works, the
// client's page and sample kept) and leaves its failure in the error
// information.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/automation/tamrix_type_library.h"
#include "platform/com/com_runtime.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

namespace tamrix {

class Application;

// Registers the members with the Application, under the type library's
// dispatch ids.
void registerDataMethods();
// Runs the member `dispid` with the arguments in the order of its
// parameters (trailing ones may be left out); kComMemberNotFound for an id
// that is no data member.
platform::ComResult invokeDataMethod(Application& application, int32_t dispid,
                                     platform::DispatchArguments& arguments, platform::Variant* result);

// The members themselves.
platform::ComResult getSeries(Application& application, std::string_view name, std::string_view sampleText,
                              int32_t naType, std::string_view naString, platform::Variant* result);
platform::ComResult putSeries(Application& application, std::string_view name, const platform::Variant* data,
                              std::string_view sampleText, int32_t seriesType, int32_t writeType);
platform::ComResult getGroupEx(Application& application, const platform::Variant* names, std::string_view sampleText,
                               int32_t naType, std::string_view naString, const std::string* groupOptions,
                               platform::Variant* result);
platform::ComResult putGroup(Application& application, const platform::Variant* names, const platform::Variant* data,
                             std::string_view sampleText, int32_t seriesType, int32_t writeType);
platform::ComResult listToArray(Application& application, std::string_view nameString, platform::Variant* result);
platform::ComResult arrayToList(Application& application, const platform::Variant* nameArray, std::string& list);
platform::ComResult get(Application& application, std::string_view name, int32_t naType, std::string_view naString,
                        platform::Variant* result);
platform::ComResult put(Application& application, std::string_view name, const platform::Variant* data,
                        int32_t dataType, int32_t writeType);
// returnType: 1 an array, 2 a column, 3 a row, any other the names as one text.
platform::ComResult lookup(Application& application, std::string_view pattern, std::string_view typeString,
                           int32_t returnType, platform::Variant* result);

}  // namespace tamrix
