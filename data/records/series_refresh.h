#pragma once
// Bringing a series read back from a workfile up to date from its
// definition: a formula is computed again in its page, a database link is
// fetched again. The page loader calls it for every series it loaded.

namespace tamrix {

class series;

// True when the series has a definition that could not be refreshed (the
// error is cleared; the series keeps its stored values). Plain series are
// left alone.
bool refreshSeriesAfterLoad(series& s);

}  // namespace tamrix
