#pragma once
// Operations on whole databases and across two open databases: removing,
// renaming and copying a database by its format (a copy between two
// formats converts it object by object), telling whether a dormant server
// can serve a new open request, listing every name a query selects,
// matching the objects of two databases by name, and comparing one object
// in two databases.
//
// Progress goes to the host as status texts and per-object problems as
// warnings; a host that answers either with a stop ends the operation with
// 902. Remove, rename and copy open and close servers of their own.

#include <cstdint>

#include "dbengine/model/data_record_compare.h"
#include "dbengine/server/object_server.h"
#include "platform/com/variant.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/stream_errors.h"

namespace tamrix {

// Results of compare_database_objects besides those of data_record_compare.
namespace objectpresence {
inline constexpr int32_t kNeither = 1;
inline constexpr int32_t kOnlyLeft = 2;
inline constexpr int32_t kOnlyRight = 3;
}  // namespace objectpresence

// Format 0 is guessed from the name; a name is trimmed and stripped of its
// format's extension first. Server and link formats that keep no files are
// refused with 1506 ("delete;" or "rename;" and the format's name).
void remove_database_by_format(int32_t format_id, const counted_string& name, const counted_string& server,
                               const counted_string& user, const counted_string& password);
void rename_database_by_format(int32_t format_id, const counted_string& old_name,
                               const counted_string& new_name, const counted_string& server,
                               const counted_string& user, const counted_string& password);
// Between two formats (a native database of version 200 or older counts as
// format 24) the copy opens both databases and converts every object; a
// stop or an error part-way leaves the objects copied so far.
void copy_database_by_format(int32_t source_format, const counted_string& source_name,
                             const counted_string& source_server, const counted_string& source_user,
                             const counted_string& source_password, int32_t destination_format,
                             const counted_string& destination_name, const counted_string& destination_server,
                             const counted_string& destination_user,
                             const counted_string& destination_password, int32_t overwrite);
// The conversion step of a copy between formats, on two open databases: each
// object of the source is transferred; one whose name is illegal in the
// destination is renamed when the name conversion can repair it (with a
// warning), else counted as not copied (with a warning). Returns the number
// of objects that could not be copied.
int32_t convert_database(ObjectServer& source, int32_t source_format, ObjectServer& destination,
                         int32_t destination_format);

// The name made legal for the destination: the source format's conversion,
// then the destination's (an extension's proposal, the workfile rule, or
// the destination server's own rule). 1 when the name changed.
int32_t convert_object_name(int32_t source_format, counted_string& name, ObjectServer& destination,
                            int32_t destination_format);
// The same conversion without an open destination: the native format's
// rule with the option's extra characters ("_$" when the option is absent
// or empty), the workfile rule, or the extension's proposal (which gets
// the option as its frequency text); the source format's conversion gets
// the option too. 1 when the name was altered or an extension asks for the
// user to confirm it.
int32_t propose_object_name(int32_t source_format, counted_string& name, int32_t destination_format,
                            const counted_string* option);

// Whether a dormant server can serve a request: same format (15 and 24
// count as 1), same name once trimmed and stripped of the extension, same
// server and user without regard to case, the same password exactly, and a
// write request only when it was opened for writing.
[[nodiscard]] bool match_dormant_server(ObjectServer& dormant, int32_t format_id, const counted_string& name,
                                        int32_t write, const counted_string& server,
                                        const counted_string& user, const counted_string& password);

// Every name the query selects, joined by the separator.
counted_string list_all_names(ObjectServer& server, const counted_string& query,
                              const counted_string& order_by, const counted_string& separator);

// Matching by name. start_match lists both databases (the source's names
// mapped through the two patterns and made legal for the destination);
// next_matched_pair then gives the pairs in key order, an empty name for
// an object on one side only, and false at the end.
void start_match(ObjectServer& source, ObjectServer& destination, const counted_string& source_pattern,
                 const counted_string& destination_pattern, const counted_string& source_query,
                 const counted_string& destination_query);
[[nodiscard]] bool next_matched_pair(counted_string& source_name, counted_string& destination_name);

// Compares an object in two databases: the result of data_record_compare
// when both hold it, else one of objectpresence::.
[[nodiscard]] int32_t compare_database_objects(ObjectServer& left, const counted_string& left_name,
                                               ObjectServer& right, const counted_string& right_name,
                                               double tolerance, const counted_string& attributes,
                                               data_record_comparison& comparison);

// An object as the host's variants, its attributes in the form asked for
// (attrform::), and back: the variants are outside input, checked as
// variants_to_object checks them before anything is stored.
void read_object_as_variants(ObjectServer& server, const counted_string& name, const counted_string* options,
                             uint16_t form, platform::Variant& attr, platform::Variant& vals,
                             platform::Variant& ids);
void write_object_from_variants(ObjectServer& server, const counted_string& name,
                                const platform::Variant& attr, platform::Variant& vals,
                                platform::Variant& ids, int32_t overwrite);

// The databases an extension lists; empty for other formats.
counted_string list_extension_databases(int32_t format_id, const counted_string& server,
                                        const counted_string& user, const counted_string& password);
// Only extensions have preferences: other formats raise 1529.
counted_string configure_format_preferences(int32_t format_id, const counted_string& server,
                                            const counted_string& user, const counted_string& password);
void set_format_preferences(int32_t format_id, const counted_string& preferences);

}  // namespace tamrix
