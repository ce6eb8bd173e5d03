#pragma once
// What loading a page asks of databases about series linked to them: whether
// the user wants the links refreshed now, and fetching one link into its
// series. The database objects install the real service; until then no
// database is known: the question is not put (nothing could be fetched, so
// the stored values stay) and a fetch finds no database.
//
// The answer to the question holds for the whole load: a loader opens a
// DatabaseLinkLoad for the time it reads a workfile. Without one the answer
// holds while the same page is being refreshed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/text/vstring.h"

namespace tamrix {

class series;

class DatabaseLinks {
 public:
  virtual ~DatabaseLinks() = default;
  // Asks the user "The workfile contains links to external databases.\n\n
  // Refresh the data now?"; true for yes.
  virtual bool askRefreshNow() = 0;
  // Reads the object the link text names into the series; false with the
  // error pending.
  virtual bool fetchLink(series& target, const vstring& linkText) = 0;
  // Turns a text the user gave ("db::name", "::name" for the default
  // database) into a link text: the database part as the registry knows it,
  // the whole upper-cased. The answers are kLinkText... below; without
  // databases the text is only upper-cased.
  virtual int32_t resolveLinkText(vstring& text);
  // Whether a formula of one name the page lacks is looked for now in the
  // databases of the search order: the registry's automatic search is on,
  // no refresh is under way and no workfile is being read. Never without
  // databases.
  virtual bool autoSearchActive() { return false; }
  // The database parts a name is looked for in, in the search order; an
  // empty part is the default database ("::NAME").
  virtual std::vector<std::string> searchOrder() { return {}; }

  // The request batch of a refresh (DatabaseRequestBatch below). While it
  // is open, databases that collect requests only note what the first pass
  // asks of them (the fetch ends with 1665, "added to refresh list");
  // serving reads what was noted, which the second pass then takes. Other
  // databases answer at once. True from serving when a second pass is to
  // take what was read.
  virtual void beginRequestBatch() {}
  virtual bool serveRequestBatch() { return false; }
  virtual void endRequestBatch() {}
};

// A refresh's batch of database requests: the traversal runs once per pass
// while nextPass says so; the first pass collects, the second (only when
// the first noted requests) takes what serving read. Batches do not nest:
// an inner one runs a single pass inside the outer one's.
class DatabaseRequestBatch {
 public:
  DatabaseRequestBatch();
  ~DatabaseRequestBatch();
  DatabaseRequestBatch(const DatabaseRequestBatch&) = delete;
  DatabaseRequestBatch& operator=(const DatabaseRequestBatch&) = delete;
  bool nextPass();

 private:
  bool outer_;
  int32_t passes_ = 0;
};

// Answers of resolveLinkText.
inline constexpr int32_t kLinkTextUnresolved = 0;  // the database text cannot be parsed
inline constexpr int32_t kLinkTextResolved = 1;
inline constexpr int32_t kLinkTextDeclined = 2;  // a server-based database was not registered

inline constexpr const char* kRefreshLinksQuestion =
    "The workfile contains links to external databases.\n\nRefresh the data now?";

// The installed service; without one, the service that knows no database.
DatabaseLinks& databaseLinks();
// Installs a service and returns the one it replaces; null installs the
// default again.
std::unique_ptr<DatabaseLinks> installDatabaseLinks(std::unique_ptr<DatabaseLinks> links);

// Whether links are refreshed in the load under way: the question is put
// once per load (never under automation, where the answer is no), and the
// answer is kept. `page` is the page being refreshed.
bool refreshDatabaseLinksNow(const void* page);

// One workfile load: the answer of an earlier load is forgotten at the start
// and at the end.
class DatabaseLinkLoad {
 public:
  DatabaseLinkLoad();
  ~DatabaseLinkLoad();
  DatabaseLinkLoad(const DatabaseLinkLoad&) = delete;
  DatabaseLinkLoad& operator=(const DatabaseLinkLoad&) = delete;
};

// Raised around every refresh of a formula or linked series: while it is
// not 0 no automatic database search runs.
int32_t refreshNestingCount();
class RefreshNesting {
 public:
  RefreshNesting();
  ~RefreshNesting();
  RefreshNesting(const RefreshNesting&) = delete;
  RefreshNesting& operator=(const RefreshNesting&) = delete;
};

// Set by the workfile reader while a file is read: no automatic search
// runs then. Files of an older format (whose series records carry no
// definition kind) also set the older-file flag: a database entry named by
// a formula of such a file is linked through the registry rather than
// fetched.
bool workfileBeingRead();
bool olderWorkfileBeingRead();
class WorkfileReading {
 public:
  explicit WorkfileReading(bool olderFormat);
  ~WorkfileReading();
  WorkfileReading(const WorkfileReading&) = delete;
  WorkfileReading& operator=(const WorkfileReading&) = delete;

 private:
  bool older_;
};

// Set when a link to a server-based database was made under automation,
// where the registration question is not put: the database was not added
// to the registry.
bool databaseRegistrationSkipped();
void setDatabaseRegistrationSkipped(bool skipped);

// The links whose fetch failed since the list was last cleared.
const std::vector<vstring>& failedDatabaseLinks();
void addFailedDatabaseLink(const vstring& linkText);
void clearFailedDatabaseLinks();

}  // namespace tamrix
