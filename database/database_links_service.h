#pragma once
// The database subsystem's side of series linked to database entries
// (objects/databases/database_links.h): the refresh question of a load and
// the fetch of one link text ("DB::NAME", "::NAME" for the default
// database) into its series. Start-up installs it.

namespace tamrix {

void installDatabaseLinksService();

}  // namespace tamrix
