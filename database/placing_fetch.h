#pragma once
// The database subsystem's fetch (workfile/files/database_fetch.h): each
// fetched object is placed into the active page by the rules of the run's
// transfer state, series converted from the holder's calendar (and linked to
// the database when the fetch asks for it); the alias lists are kept for the
// process. Start-up installs it.

namespace tamrix {

void installPlacingFetch();

}  // namespace tamrix
