#pragma once
// The fetch dialog ("DB_Fetch") of FETCH and UPDATE: the object list, where
// to fetch from (a database, the registry's search order or individual
// files in a folder) and whether fetched series link to the database. The
// window registers the dialog; the engine fills it and reads its answer.

#include <cstdint>
#include <string>

namespace tamrix {

namespace fetchdialog {
inline constexpr const char* kTemplate = "DB_Fetch";
inline constexpr int32_t kLink = 1259;
inline constexpr int32_t kObjects = 1260;
inline constexpr int32_t kWhere = 1261;
inline constexpr int32_t kBrowse = 1262;
// 0 "Database", 1 "Search Databases", 2 "Individual .DB? files".
inline constexpr int32_t kSource = 1263;
inline constexpr int32_t kWhereGroup = 1264;
inline constexpr int32_t kObjectsGroup = 1265;
// Not a control: the folder of individual files the dialog shows in files
// mode (the edit 1261 shows the database otherwise).
inline constexpr int32_t kFolder = 1266;
inline constexpr int32_t kFromDatabase = 0;
inline constexpr int32_t kFromSearch = 1;
inline constexpr int32_t kFromFiles = 2;
inline constexpr const char* kSearchText = "Database registry search order";
// A longer list is set aside; the field shows its count.
inline constexpr size_t kMostShownNames = 1500;
}  // namespace fetchdialog

// The fetch's choices as the dialog leaves them.
struct FetchChoice {
  std::string objects;   // blank-separated names (files mode: quoted paths)
  std::string database;  // the registry alias; empty in files mode or searching
  bool search = false;
  bool link = false;
};

// Runs the dialog from the choice's list and database; true on OK with the
// choice filled. Cancel (or a pending error) is false with an empty list;
// OK in database mode without a database is error 476.
bool runFetchDialog(FetchChoice& choice);

}  // namespace tamrix
