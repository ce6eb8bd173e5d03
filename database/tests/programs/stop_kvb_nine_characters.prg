' expect: GDPGROWTH was not found
' The keys hold eight characters: a name of nine is never found.
include _kvb_setup
wfcreate q 1989q1 1990q4
cfetch gdpgrowth ' stops here
