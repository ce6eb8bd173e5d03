#pragma once
// The handles of the ODBC driver and what they hold: the environment, a
// connection (the provider's data source and session), a statement (its
// command text and the result set it reads). The driver adds no data logic
// of its own: every rule is the provider's, reached through its interfaces;
// the one result it makes itself, SQLColumns', describes the result sets
// the provider gives.

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "oledb/provider_interfaces.h"

namespace tamrix::oledb::odbc {

struct DiagRecord {
  std::string sqlState;
  std::string message;
  SQLINTEGER native = 0;
};

// What every handle has: its diagnostics of the last call, and the one
// call at a time that it serves.
struct Handle {
  explicit Handle(SQLSMALLINT kind) : kind(kind) {}
  SQLSMALLINT kind;
  // Held for the whole of a call on the handle; a second thread's call on a
  // busy handle is refused with HY010 instead of waiting.
  std::mutex busy;

  SQLRETURN fail(const char* sqlState, std::string message) {
    record(sqlState, std::move(message));
    return SQL_ERROR;
  }
  SQLRETURN warn(const char* sqlState, std::string message) {
    record(sqlState, std::move(message));
    return SQL_SUCCESS_WITH_INFO;
  }
  void record(const char* sqlState, std::string message) {
    const std::lock_guard<std::mutex> lock(diagnosticsLock_);
    diagnostics_.push_back({sqlState, "[Tamrix][TamrixOdbc]" + message, 0});
  }
  void clearDiagnostics() {
    const std::lock_guard<std::mutex> lock(diagnosticsLock_);
    diagnostics_.clear();
  }
  // Diagnostics are read while another thread's call may add to them: the
  // refusal of a busy handle is read while the call that keeps it busy runs.
  size_t diagnosticCount() {
    const std::lock_guard<std::mutex> lock(diagnosticsLock_);
    return diagnostics_.size();
  }
  // Record `number` (from 1) into `out`; false when there is none.
  bool diagnostic(size_t number, DiagRecord& out) {
    const std::lock_guard<std::mutex> lock(diagnosticsLock_);
    if (number < 1 || number > diagnostics_.size()) return false;
    out = diagnostics_[number - 1];
    return true;
  }

 private:
  std::mutex diagnosticsLock_;
  std::vector<DiagRecord> diagnostics_;
};

struct Environment : Handle {
  Environment() : Handle(SQL_HANDLE_ENV) {}
  SQLINTEGER odbcVersion = SQL_OV_ODBC3;
};

struct Connection : Handle {
  explicit Connection(Environment& e) : Handle(SQL_HANDLE_DBC), environment(e) {}
  Environment& environment;
  // The provider's objects are single-threaded, and the engine below them
  // keeps state that every connection of the process shares (its open
  // files and their handles): every call that reaches them, on any
  // connection or statement, holds the driver's one provider lock, so such
  // calls run one after the other.
  platform::ObjectPtr<DbInitialize> source;
  platform::ObjectPtr<DbCreateCommand> session;
  std::string path;

  void releaseProvider() {
    session.reset();
    source.reset();
  }
};

// One column of a result set as ODBC describes it.
struct OdbcColumn {
  std::string name;
  SQLSMALLINT sqlType = SQL_VARCHAR;
  SQLULEN size = 0;
  SQLSMALLINT digits = 0;
  // The provider's type of the cells.
  uint16_t cellType = kDbTypeStr;
};

// A cell of a result the driver makes itself (SQLColumns' rows), which no
// rowset of the provider holds.
struct MadeCell {
  uint16_t type = kDbTypeStr;
  bool isNull = true;
  int32_t integer = 0;
  std::string text;
};

struct Binding {
  SQLSMALLINT targetType = SQL_C_DEFAULT;
  SQLPOINTER target = nullptr;
  SQLLEN length = 0;
  SQLLEN* indicator = nullptr;
};

struct Statement : Handle {
  explicit Statement(Connection& c) : Handle(SQL_HANDLE_STMT), connection(c) {}
  Connection& connection;
  std::string prepared;
  // The open result set: its columns, rows and cells.
  bool open = false;
  std::vector<OdbcColumn> columns;
  int64_t rows = 0;
  int64_t current = -1;
  platform::ObjectPtr<Rowset> rowset;
  // The provider column of each result column (-1: always NULL).
  std::vector<int32_t> sourceColumn;
  // Rows of the rowset that the result shows, in order; empty for all.
  std::vector<int64_t> rowFilter;
  // The rows of a result the driver made, in place of a rowset's.
  std::vector<std::vector<MadeCell>> madeRows;
  std::map<SQLUSMALLINT, Binding> bindings;
  // How much of each column SQLGetData has handed out in the current row.
  std::map<SQLUSMALLINT, size_t> partOffsets;
  // The command an execution runs, which SQLCancel from another thread
  // asks to stop; null between executions. The command lives while it is
  // set: the executing call clears it under the lock before letting go.
  std::mutex runningLock;
  CommandText* running = nullptr;

  void releaseProvider() { close(); }
  void close() {
    open = false;
    columns.clear();
    rows = 0;
    current = -1;
    rowset.reset();
    sourceColumn.clear();
    rowFilter.clear();
    madeRows.clear();
    partOffsets.clear();
  }
};

}  // namespace tamrix::oledb::odbc
