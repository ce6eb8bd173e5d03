' expect: after database search
' A fetch through the search order when no database is in it ends with the
' name not found after the search.
wfcreate a 2000 2004
fetch ::gdp ' stops here
