#pragma once
// Value maps travel with foreign data: the value-label tables of a dataset
// become value maps of the page read from it, attached to the series whose
// columns name them; a page's maps go out as tables of their own or, where
// a format has none, as ordinary tables with value and label columns.

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix {

class Dataset_r;
class Dataset_w;
class ValMap;
class series;
struct TXColumnInfo;

// Import, before the rows are read: chooses the map tables (those the
// columns name, all, none, or by @KEEPMAP/@DROPMAP), creates an empty value
// map for each in the active page and attaches them to the new series.
bool attachColumnValueMaps(Dataset_r& dataset, const std::vector<TXColumnInfo>& columns,
                           const std::vector<series*>& seriesList);
// Import, after the page is made: fills the created maps from their tables.
bool readValueMapTables(Dataset_r& dataset);

// Export: the page's maps that the written series carry (or that the map
// patterns choose), then their tables in the format's forms. `mapTableName`
// gives the table a series' column names as its map ("" when the map goes
// out as labels or not at all).
struct MapPlan {
  ValMap* map = nullptr;
  uint32_t forms = 0;  // 1 number form, 2 text form
  std::string numberTable, textTable, combinedTable;
};
std::vector<MapPlan> planMapTables(Dataset_w& dataset, const std::vector<series*>& written);
std::string mapTableName(const std::vector<MapPlan>& plans, const series& s);
bool writeValueMaps(Dataset_w& dataset, const std::vector<MapPlan>& plans);

}  // namespace tamrix
