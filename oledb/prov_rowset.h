#pragma once
// The rowset of a command: its execute step turns a command text into
// columns and rows. A data command's items are resolved against the open
// database (names, patterns, date expressions, the page's identifier
// columns), lined up on a common calendar, filtered by "@smpl" and read into
// memory; the database is closed again before execute returns. A directory
// query ("<meta>") lists objects with one text row each. Cells are made on
// demand from the column sources.

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "oledb/column_source.h"
#include "oledb/provider_interfaces.h"
#include "oledb/row_accessors.h"

namespace tamrix::oledb {

class CTamrixProvSession;
struct ConnectionSettings;
struct DataCommand;

// The object types a data command can fetch; the flags only ever become
// set, so they gather over the items of a command.
struct ObjectTypeFlags {
  bool matrix = false;
  bool symmetric = false;
  bool vector = false;
  bool series = false;
  bool scalar = false;
};
bool classifyObjectType(std::string_view type, ObjectTypeFlags& flags);
bool isFetchableType(std::string_view type);

class CTamrixProvRowset final : public ProviderRowset {
 public:
  // A new, empty rowset with the default rowset properties, which nobody
  // holds yet: its maker holds its inner unknown. `outer` aggregates it
  // when not null; `owner` (the session or the command) stays alive with
  // it, and `released` runs when it goes.
  static CTamrixProvRowset* make(Unknown* outer, Unknown* owner, std::function<void()> released = {});

  ComResult getColumnInfo(std::vector<ColumnInfo>& columns) override;
  ComResult getRowCount(int64_t& rows) override;
  ComResult getCell(int64_t row, int32_t column, Cell& cell) override;

  // Runs the command text over the session's database; failures are
  // reported (error description and log) and returned. Once `cancelled`
  // (when given) is set, the run stops at its next object or record with
  // kDbCanceled.
  ComResult execute(CTamrixProvSession& session, std::string_view commandText, int64_t* rowsAffected,
                    const std::atomic<bool>* cancelled = nullptr);

  const std::vector<std::string>& columnNames() const { return names_; }

 private:
  CTamrixProvRowset(Unknown* outer, Unknown* owner, std::function<void()> released);
  ~CTamrixProvRowset() override;

  ComResult runData(CTamrixProvSession& session, std::string text);
  ComResult runMetaQuery(CTamrixProvSession& session, std::string text);
  // The steps of runData; each answers kComOk or the failure it reported.
  // The column names of the command's items: object names, date
  // expressions, and the fetchable objects a name pattern matches.
  ComResult selectNames(int handle, const ConnectionSettings& settings, const DataCommand& command,
                        ObjectTypeFlags& flags);
  // The page's identifier series in front of the names ("@date" for the
  // date identifier).
  ComResult addIdentifierNames(int handle);
  // A source for each name (one for each column of a matrix), with the
  // series that starts first as the reference and the longest object's
  // count.
  ComResult makeSources(CTamrixProvSession& session, int handle, const ObjectTypeFlags& flags,
                        ColumnSource*& reference, int32_t& largestCount);
  // The series aligned on the reference's calendar and the rows the date
  // filter (cleared for "@all") selects.
  ComResult alignSeries(int handle, const ConnectionSettings& settings, const ColumnSource& reference,
                        std::vector<std::string>& filter, std::string& commonFrequency,
                        std::string& commonBase, int64_t& rows);
  // The values of every source, and the rows a matrix or a row index makes.
  ComResult readSources(int handle, const ObjectTypeFlags& flags, const std::string& commonFrequency,
                        const std::string& commonBase, int64_t& rows);
  void buildColumnInfo();
  bool cancelled() const { return cancelled_ != nullptr && cancelled_->load(); }
  ComResult failCancelled();
  // Data row of a rowset row.
  int64_t dataRow(int64_t row) const;

  std::vector<std::string> names_;
  std::vector<std::unique_ptr<ColumnSource>> sources_;
  std::unique_ptr<ColumnSource> idColumn_;
  std::vector<int64_t> rowIndex_;
  bool meta_ = false;
  std::vector<std::string> metaRows_;
  int64_t rowCount_ = 0;
  std::vector<ColumnInfo> info_;
  // The cancel flag of the execution under way.
  const std::atomic<bool>* cancelled_ = nullptr;
  // Texts handed out by cells, kept while the rowset lives.
  std::deque<std::string> textBlocks_;
};

// The text of a caller buffer the engine filled, by its reported length.
std::string filled(const std::string& buffer, int length);

}  // namespace tamrix::oledb
