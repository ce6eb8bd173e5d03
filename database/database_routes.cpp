#include "database/database_routes.h"

#include "runtime/thread_error.h"

namespace tamrix {

namespace {

std::unique_ptr<DatabaseRoutes>& installedRoutes() {
  static std::unique_ptr<DatabaseRoutes> routes = std::make_unique<DatabaseRoutes>();
  return routes;
}

}  // namespace

bool DatabaseRoutes::notFound(const vstring& database) {
  if (!threadErrorPending()) threadErrorSetWithTexts(kDatabaseNotFoundError, vstring(), database);
  return false;
}

bool DatabaseRoutes::storeObjects(const vstring&, const vstring& database, const vstring&, int32_t) {
  return notFound(database);
}

bool DatabaseRoutes::copyBetweenDatabases(const vstring& sourceDatabase, const vstring&, const vstring&,
                                          const vstring&, int32_t) {
  return notFound(sourceDatabase);
}

bool DatabaseRoutes::fetchIntoPage(const vstring& database, const vstring&, const vstring&, int32_t) {
  return notFound(database);
}

bool DatabaseRoutes::deleteEntries(const vstring& database, const vstring&, int32_t&) {
  return notFound(database);
}

bool DatabaseRoutes::renameEntries(const vstring& database, const vstring&, const vstring&) {
  return notFound(database);
}

DatabaseRoutes& databaseRoutes() { return *installedRoutes(); }

std::unique_ptr<DatabaseRoutes> installDatabaseRoutes(std::unique_ptr<DatabaseRoutes> routes) {
  std::unique_ptr<DatabaseRoutes> previous = std::move(installedRoutes());
  installedRoutes() = routes != nullptr ? std::move(routes) : std::make_unique<DatabaseRoutes>();
  return previous;
}

}  // namespace tamrix
