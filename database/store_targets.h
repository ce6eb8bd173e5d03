#pragma once
// Store targets: "database::name" for an entry of a database, or a path for
// a file of its own, and the checks on the name an object is stored under.
// Paths keep their case: only object names are upper-cased.

#include <cstdint>
#include <string>

#include "runtime/text/vstring.h"

namespace tamrix {

// The question asked for a name the database or file cannot take.
inline constexpr const char* kBadObjectNameDialog = "DB_BadObjName";
// The engine's proposal for a name a database refuses, with "Ok to All"
// (160) taking the proposals for the rest of a copy.
inline constexpr const char* kProposedNameDialog = "DB_BadObjName2";
// The name field of both.
inline constexpr int32_t kBadObjectNameEdit = 1810;
inline constexpr int32_t kIllegalObjectNameError = 17;
// Base names of files of their own are kept to the length of object names.
inline constexpr int32_t kStoreFileNameLength = 24;

struct StoreTarget {
  vstring name;      // the entry name, or the full path of a file
  vstring database;  // empty for a file of its own
  vstring baseName;  // the name without folder and extension
};

// Splits a target: one pair of enclosing quotes goes; without "::" the
// target is a file path (made full in the default folder); with it the text
// before names the database (its alias when the registry knows it; empty
// when there is none) and the trimmed text after is the name. True when the
// target held "::".
bool splitStoreTarget(const vstring& target, StoreTarget& out);

// The bare name of a path, without quotes, folder and extension.
std::string storeBaseName(const vstring& path);

// A file target's base name of more than 24 characters as 24: its first 12,
// "-" and its last 11, in the same folder with the same extension.
vstring shortenStoreFileName(const vstring& path);

// Checks that the base name of a file target, upper-cased, is an object
// name. While a program runs a bad name is error 17; otherwise the
// "DB_BadObjName" question asks for another, which replaces the base name
// (the folder and extension stay). False when the name stays bad.
[[nodiscard]] bool validateStoreFileName(vstring& path);

}  // namespace tamrix
