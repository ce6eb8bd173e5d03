#pragma once
// The dataset-open dispatcher: the format told from the name or given, the
// default extension added, write access checked against the format's row,
// and the dataset of the format's class made. And the deletion of a dataset.
// It stands above every reader, since it makes each of them.

#include <cstdint>
#include <memory>
#include <string_view>

#include "dataset/base/dataset.h"

namespace tamrix::dataset {

// The texts and numbers of DsOpenDataset that some formats take.
struct OpenArguments {
  const char* o1 = "";
  const char* o2 = "";
  const char* o3 = "";
  int32_t x1 = 0;
  int32_t x2 = 0;
  intptr_t x3 = 0;
};

// The format a name tells: a data object by the clipboard formats it
// offers, a file by its extension (a ".dat" file only when it is a GAUSS
// dataset). False, with 113 (text), when nothing tells one.
[[nodiscard]] bool detectFormat(std::string_view name, int32_t& id);

// The name as the dispatcher opens it: trimmed, and with the format's
// default extension when a recognised file format's name has none.
[[nodiscard]] std::string openedName(std::string_view name, int32_t formatId, bool recognised);

// Opens the dataset (format -1: told from the name). Raises 1900 for write
// access to a read-only format before anything is touched, 1601 for a
// format whose reader this build lacks, 1500 for an id without a row, and
// what the format's class raises.
std::unique_ptr<Dataset> openDatasetByFormat(int32_t formatId, std::string_view name, int32_t disposition,
                                             int32_t access, const OpenArguments& arguments);

// Deletes a file dataset's file as named (format -1: told from the name);
// formats that are no files are left alone. Raises 104 for a missing file,
// 101 when the system refuses, 109 for any other failure.
void deleteDataset(int32_t formatId, std::string_view name);

}  // namespace tamrix::dataset
