/*
 * Carries value maps between the tables of a dataset and the ValMap objects of the current page.
 * On import attachColumnValueMaps picks map tables, creates empty maps for them and attaches maps
 * to the series; readValueMapTables must run afterwards, as it fills those maps from the
 * mapListText and renames left in the dataset. On export planMapTables settles which maps are
 * written, in which forms and under which table names, and mapTableName and writeValueMaps work
 * from its plans. In the forms, bit 1 stands for numbers and bit 2 for text.
 */
#include "import/transfer/value_map_tables.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/valmap/value_map.h"
#include "import/transfer/dataset_wrappers.h"
#include "import/transfer/transfer_spec.h"
#include "objects/dependency_spec.h"
#include "objects/object_list.h"
#include "objects/page.h"
#include "objects/status_message.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/command.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int kNotApplicable = 2;

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  command tokens(vstring(std::string(text).c_str()));
  while (!tokens.atEnd()) {
    vstring word(tokens.nextToken());
    word.stripQuotes();
    if (word.isEmpty()) break;
    out.emplace_back(word.view());
  }
  return out;
}

// The name that a rename list (pairs: old name in quotes, new name) gives
// an old name; the name itself when no pair holds it.
std::string renamedIn(const std::string& pairs, const std::string& name) {
  // Words are taken two at a time, and a last word without a partner is ignored. With the list
  // "RATES" MAP01 the name rates gives MAP01, while gdp comes back unchanged.
  const std::vector<std::string> tokens = words(pairs);
  for (size_t i = 0; i + 1 < tokens.size(); i += 2)
    if (asciiUpperCopy(tokens[i]) == asciiUpperCopy(name)) return tokens[i + 1];
  return name;
}

// The map's NA entry (and any number-keyed entry that stands for no
// number): never written as a number.
bool isNAEntry(const ValLabel& e) {
  // The marker is compared by its bits, so it is matched even if it is a NaN, which equals nothing
  // under ==. Both ends must lack a number, so an entry with a number at one end is not an NA
  // entry.
  const auto noNumber = [](double v) {
    return isNA(v) || std::bit_cast<uint64_t>(v) == std::bit_cast<uint64_t>(ValMapNoValue);
  };
  return !e.isText() && noNumber(e.low) && noNumber(e.high);
}

bool isTextOnly(const ValMap& map) {
  for (int32_t i = 0; i < map.entryCount(); ++i) {
    const ValLabel& e = map.entry(i);
    if (!e.isText() && !isNAEntry(e)) return false;
  }
  return true;
}

ValMap* mapOfSeries(const series& s) {
  if (s.valMapName().isEmpty()) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) return nullptr;
  return dynamic_cast<ValMap*>(page->findObject(s.valMapName(), 0, false));
}

}  // namespace

// Works in three passes: choose the tables, create their maps, attach maps to the series.
// mapSelected must already have a slot for each entry of mapTables, and columns and seriesList
// must run in parallel. The maps created here are still empty on return.
bool attachColumnValueMaps(Dataset_r& dataset, const std::vector<TXColumnInfo>& columns,
                           const std::vector<series*>& seriesList) {
  TransferSpec& spec = dataset.spec;
  dataset.mapListText.clear();
  dataset.renames.clear();
  if (dataset.mapTables.empty()) return true;
  if (!spec.keepMaps.empty() || !spec.dropMaps.empty()) spec.mapChoice = 3;
  std::string attached;
  for (const TXColumnInfo& column : columns)
    if (!column.formatText.empty()) attached += column.formatText + " ";
  ui::setStatusText("Analyzing series: selecting maps ");
  for (size_t i = 0; i < dataset.mapTables.size(); ++i) {
    Dataset::TableInfo info;
    if (!dataset.tableInfo(dataset.mapTables[i], info)) return false;
    bool chosen = false;
    switch (spec.mapChoice) {
      case 0: chosen = selectByPatterns(false, attached, "", 0, info.name); break;
      case 1: chosen = false; break;
      case 2: chosen = true; break;
      default:
        chosen = selectByPatterns(false, spec.keepMaps.empty() ? "*" : spec.keepMaps, spec.dropMaps, 0, info.name);
    }
    dataset.mapSelected[i] = chosen ? 1 : 0;
    // The names are stored in quotes because words splits this list again, below and in
    // readValueMapTables, and a name with spaces must stay one word.
    if (chosen) dataset.mapListText += "\"" + info.name + "\" ";
  }

  // One empty map per chosen table, under a valid name of the page.
  Page* page = currentPage();
  int32_t created = 0;
  for (const std::string& table : words(dataset.mapListText)) {
    const std::string wanted = asciiUpperCopy(table);
    vstring name(wanted.c_str());
    (void)name.makeValidName(false, false);
    ValMap* map = ValMap::constructNamed(name, true, true);
    // A failed construction can leave an error pending, which is cleared before the next attempt.
    // The second try asks the page for a unique name from the first 21 characters of the wanted
    // one, the third for one built on MAP. If that fails too, its error is left for the caller.
    if (map == nullptr && page != nullptr) {
      threadErrorClear();
      map = ValMap::constructNamed(vstring(page->uniqueNameFor(vstring(wanted.substr(0, 21).c_str()), false)), true,
                                   true);
    }
    if (map == nullptr && page != nullptr) {
      threadErrorClear();
      map = ValMap::constructNamed(vstring(page->uniqueNameFor(vstring("MAP"), false)), true, true);
    }
    if (map == nullptr) return false;
    const std::string final(map->name());
    // Records the rename so that the attaching below and readValueMapTables can find the map by
    // its table's name. A table rates whose map became MAP01 adds "RATES" MAP01 to the list, and
    // the wanted name survives in the remark and the display name.
    if (final != wanted) {
      dataset.renames += " \"" + wanted + "\" " + final;
      map->appendRemark(vstring(("Name of map changed on import from " + wanted + " to " + final).c_str()));
      map->setDisplayName(vstring(wanted.c_str()));
    }
    ++created;
  }
  if (created > 0) showStatusMessage(vstring(("Created " + std::to_string(created) + " maps").c_str()));

  if (dataset.mapListText.empty()) return true;
  ui::setStatusText("Assigning map ");
  for (size_t i = 0; i < columns.size() && i < seriesList.size(); ++i) {
    if (columns[i].formatText.empty()) continue;
    const std::string name = renamedIn(dataset.renames, asciiUpperCopy(columns[i].formatText));
    if (page == nullptr || dynamic_cast<ValMap*>(page->findObject(vstring(name.c_str()), 0, false)) == nullptr)
      continue;
    (void)seriesList[i]->attachValMap(vstring(name.c_str()), false, false);
  }
  return !threadErrorPending();
}

bool readValueMapTables(Dataset_r& dataset) {
  Page* page = currentPage();
  if (page == nullptr) return true;
  for (const std::string& table : words(dataset.mapListText)) {
    const std::string name = renamedIn(dataset.renames, asciiUpperCopy(table));
    auto* map = dynamic_cast<ValMap*>(page->findObject(vstring(name.c_str()), 0, false));
    if (map == nullptr) continue;
    Datatable reader(dataset, table, 1, 0);
    if (!reader.ok()) return false;
    std::vector<TXColumnInfo> columns;
    if (!reader.readColumnInfo(columns) || columns.empty()) return false;
    // A table of more columns (value_n, value_c, label) reads its label and
    // its first value column.
    size_t label = columns.size() - 1;
    for (size_t c = 0; c < columns.size(); ++c)
      if (asciiLowerCopy(columns[c].name) == "label") label = c;
    // For value_n, value_c, label the label index is 2 and the value index 0; with the label
    // first, the value is column 1. In a table of one column both are 0, so that column supplies
    // value and label alike.
    size_t value = label == 0 ? 1 : 0;
    if (value >= columns.size()) value = label;
    ui::setStatusText("Reading " + name + " map data: row ");
    // A break in the column loop leaves only that loop; the pending error then ends the row loop
    // and the function. A row becomes one line for applyLabelSpecification, value first and label
    // second, such as 1 "Low".
    for (;;) {
      int more = 0;
      if (!datasetCallOk(DsReadRow(dataset.handle, &more))) break;
      if (more == 0) break;
      std::string line;
      for (size_t c : {value, label}) {
        const TXColumnInfo& column = columns[c];
        int result = 0, state = 0;
        if (column.kind == 1) {
          char text[129] = {};
          DsVarRecord request = reader.textElement;
          request.width = 128;
          if (!datasetCallOk(DsReadElem(dataset.handle, &result, column.column, &request, text, &state))) break;
          line += "\"" + std::string(text, strnlen(text, 127)) + "\" ";
        } else if (column.kind == 2 || column.kind == 3) {
          double number = NA;
          const DsVarRecord& request = column.kind == 2 ? reader.numberElement : reader.dateElement;
          if (!datasetCallOk(DsReadElem(dataset.handle, &result, column.column, &request, &number, &state))) break;
          // The round-trip format lets the text read back as the same number. A state other than 0
          // means that the element has no value, and the line gets NA instead.
          const std::string digits = formatRoundTrip(number);
          line += std::string(state == 0 ? digits : "NA") + " ";
        } else {
          threadErrorSet(errorcode::kInternal);
          break;
        }
      }
      if (threadErrorPending()) break;
      (void)map->applyLabelSpecification(vstring(line.c_str()), true, true);
      if (threadErrorPending()) break;
    }
    if (threadErrorPending()) {
      appendThreadErrorDetail(vstring(("in " + name).c_str()));
      return false;
    }
    {
      const ThreadErrorScope kept;
      map->rebuildIndexes();
    }
    // The series were attached while the map was empty, so they are linked again once it has its
    // entries and the indexes have been rebuilt.
    map->relinkSeries();
    map->notifyDependents(kUpdateChanged, true);
    if (reader.modified >= 0) map->setChangeTime(reader.modified);
  }
  return !threadErrorPending();
}

// Builds at most one plan per map and drops those left without a form that the dataset can store.
// With choice 0 the forms follow the written series, numeric ones asking for numbers and alpha
// ones for text; otherwise they follow the map's entries and mapType.
std::vector<MapPlan> planMapTables(Dataset_w& dataset, const std::vector<series*>& written) {
  std::vector<MapPlan> plans;
  if (!dataset.mapsStorable) return plans;
  TransferSpec& spec = dataset.spec;
  if (!spec.keepMaps.empty() || !spec.dropMaps.empty()) spec.mapChoice = 3;
  Page* page = currentPage();
  if (page == nullptr) return plans;
  // Finds the plan of a map or adds an empty one, so series that share a map add to the same
  // forms. The returned reference holds only until the next call, since push_back may move the
  // plans.
  const auto planFor = [&plans](ValMap* map) -> MapPlan& {
    for (MapPlan& p : plans)
      if (p.map == map) return p;
    plans.push_back(MapPlan{map, 0, {}, {}, {}});
    return plans.back();
  };
  ui::setStatusText("Analyzing ValMap for writing: ");
  if (spec.mapChoice == 0) {
    for (series* s : written) {
      ValMap* map = mapOfSeries(*s);
      if (map == nullptr) continue;
      const bool alpha = dynamic_cast<seriesAlpha*>(s) != nullptr;
      MapPlan& plan = planFor(map);
      if (!alpha && dataset.numericMapsStorable) plan.forms |= 1;
      if (alpha && dataset.textMapsStorable) plan.forms |= 2;
    }
  } else if (spec.mapChoice != 1) {
    objectList all;
    page->objectsMatching(all, vstring("*"), false, false);
    for (int32_t i = 0; i < all.count(); ++i) {
      auto* map = dynamic_cast<ValMap*>(all.at(i));
      if (map == nullptr) continue;
      const std::string name(map->name());
      if (spec.mapChoice == 3 &&
          !selectByPatterns(false, spec.keepMaps.empty() ? "*" : spec.keepMaps, spec.dropMaps, 0, name))
        continue;
      MapPlan& plan = planFor(map);
      if (!isTextOnly(*map) && dataset.numericMapsStorable) plan.forms |= 1;
      if ((map->isNumericOnly() == 0 || spec.mapType != 0) && dataset.textMapsStorable) plan.forms |= 2;
    }
  }
  std::erase_if(plans, [](const MapPlan& p) { return p.forms == 0; });
  for (MapPlan& plan : plans) {
    const std::string name(plan.map->name());
    // A map YESNO used by a numeric and an alpha series has forms 3: its two tables are named from
    // YESNON and YESNOC, and the combined one is yesno. With a single form, one name fills both
    // fields and writeValueMaps uses the one its form calls for.
    if (plan.forms == 3) {
      plan.numberTable = asciiLowerCopy(std::string(page->uniqueNameFor(vstring((name + "N").c_str()), true).view()));
      plan.textTable = asciiLowerCopy(std::string(page->uniqueNameFor(vstring((name + "C").c_str()), true).view()));
      plan.combinedTable = asciiLowerCopy(name);
    } else {
      plan.numberTable = plan.textTable = asciiLowerCopy(name);
      // The map bears its own name, so the combined table's is counted.
      plan.combinedTable = asciiLowerCopy(std::string(page->uniqueNameFor(vstring(name.c_str()), false).view()));
    }
  }
  return plans;
}

// A series without a map, or whose map has no plan, gets an empty string. Plans hold no null map,
// so a match means that the map can be dereferenced.
std::string mapTableName(const std::vector<MapPlan>& plans, const series& s) {
  const ValMap* map = mapOfSeries(s);
  for (const MapPlan& plan : plans)
    if (plan.map == map) return asciiLowerCopy(std::string(map->name()));
  return std::string();
}

namespace {

// One map table with the forms given: value (or value_n and value_c) and label.
bool writeMapTable(Dataset_w& dataset, const ValMap& map, const std::string& tableName, int32_t kind,
                   uint32_t forms) {
  Datatable table(dataset, tableName, kind, 1);
  if (!table.ok()) {
    const int32_t answer = table.handleTableExists();
    if (answer == 0) {
      dataset.skippedTables.push_back(tableName);
      return true;
    }
    if (answer < 0) return false;
  }
  const bool both = forms == 3;
  // The widths start at 1 so that a map without texts still declares text columns of some width.
  // The analysis stops at the first number the library does not accept, and numberColumn then
  // stays a plain copy of number.
  size_t valueWidth = 1, labelWidth = 1;
  int hasMissing = 0, least = 0, greatest = 0, exponent = 0;
  bool analysed = true;
  for (int32_t i = 0; i < map.entryCount(); ++i) {
    const ValLabel& e = map.entry(i);
    valueWidth = std::max<size_t>(valueWidth, static_cast<size_t>(e.valueText.length()));
    labelWidth = std::max<size_t>(labelWidth, static_cast<size_t>(e.label.length()));
    if (analysed && !e.isText() && !isNAEntry(e))
      analysed = DsAnalyzeDouble(&hasMissing, &least, &greatest, &exponent, e.low) != 0;
  }
  DsVarRecord number{};
  number.type = 20;
  DsVarRecord numberColumn = number;
  if (analysed) (void)DsSelectNumberFormat(dataset.handle, hasMissing, least, greatest, exponent, &numberColumn);
  DsVarRecord valueText{};
  valueText.type = 2;
  valueText.width = static_cast<int32_t>(valueWidth);
  DsVarRecord labelText{};
  labelText.type = 2;
  labelText.width = static_cast<int32_t>(labelWidth);
  const std::string columnLabel = "Tamrix ValMap " + asciiLowerCopy(std::string(map.name()));
  // Declares the columns in the order in which the rows write them: number, text, label. index
  // moves on only for the forms present, so the label lands at 1 with one form and at 2 with both.
  // It is a lambda because it may run a second time after handleTableExists.
  const auto header = [&]() {
    int index = 0;
    if (!datasetCallOk(DsSetVarCount(dataset.handle, both ? 3 : 2))) return false;
    if ((forms & 1) != 0 &&
        !datasetCallOk(DsSetVar(dataset.handle, index++, both ? "value_n" : "value", columnLabel.c_str(), "",
                                &numberColumn)))
      return false;
    if ((forms & 2) != 0 &&
        !datasetCallOk(DsSetVar(dataset.handle, index++, both ? "value_c" : "value", columnLabel.c_str(), "",
                                &valueText)))
      return false;
    if (!datasetCallOk(DsSetVar(dataset.handle, index, "label", columnLabel.c_str(), "", &labelText))) return false;
    return datasetCallOk(DsCommitHeader(dataset.handle));
  };
  if (!header()) {
    const int32_t answer = table.handleTableExists();
    if (answer == 0) return true;
    if (answer < 0 || !header()) return false;
  }
  ui::setStatusText("Writing map data for " + std::string(map.name()) + " : row ");
  for (int32_t i = 0; i < map.entryCount(); ++i) {
    const ValLabel& e = map.entry(i);
    // NA entries give no row in either form, nor does a text entry whose text is empty. With forms
    // 3 a text entry still writes its number element, marked as not applicable, so that the text
    // and the label keep their column positions.
    const bool numberRow = (forms & 1) != 0 && !e.isText() && !isNAEntry(e);
    const bool textRow = (forms & 2) != 0 && !isNAEntry(e) && (!e.isText() || !e.valueText.isEmpty());
    if (!numberRow && !textRow) continue;
    int index = 0;
    int result = 0;
    if ((forms & 1) != 0) {
      double value = NA;
      int state = kNotApplicable;
      if (isNAEntry(e)) state = kMissingElementState;
      else if (!e.isText()) {
        value = e.low;
        state = 0;
      }
      if (!datasetCallOk(DsWriteElem(dataset.handle, &result, index++, &number, &value, state))) return false;
      if (result != 0) continue;
    }
    if ((forms & 2) != 0) {
      const std::string text(e.valueText.view());
      if (!datasetCallOk(DsWriteElem(dataset.handle, &result, index++, &valueText, text.c_str(),
                                     text.empty() ? kMissingElementState : 0)))
        return false;
    }
    const std::string label(e.label.view());
    if (!datasetCallOk(DsWriteElem(dataset.handle, &result, index, &labelText, label.c_str(), 0))) return false;
    if (!datasetCallOk(DsWriteRow(dataset.handle))) return false;
  }
  return true;
}

}  // namespace

// Forms without a table kind of their own are collected in lacking and go into the combined table
// when the dataset takes one. For forms 3 with only number tables supported, the number table is
// written first, lacking becomes 2, and the combined table gets a text value column and a label
// column. The first failure ends the loop.
bool writeValueMaps(Dataset_w& dataset, const std::vector<MapPlan>& plans) {
  int32_t written = 0;
  ui::setStatusText("Writing ValMap: ");
  for (const MapPlan& plan : plans) {
    uint32_t lacking = 0;
    if ((plan.forms & 1) != 0) {
      if (dataset.numericMapTables) {
        if (!writeMapTable(dataset, *plan.map, plan.numberTable, 1, 1)) return false;
      } else {
        lacking |= 1;
      }
    }
    if ((plan.forms & 2) != 0) {
      if (dataset.textMapTables) {
        if (!writeMapTable(dataset, *plan.map, plan.textTable, 1, 2)) return false;
      } else {
        lacking |= 2;
      }
    }
    if (lacking != 0 && dataset.combinedMapTables &&
        !writeMapTable(dataset, *plan.map, plan.combinedTable, 0, lacking))
      return false;
    ++written;
  }
  if (written > 0) showStatusMessage(vstring((std::to_string(written) + " ValMaps written").c_str()));
  return true;
}

}  // namespace tamrix
