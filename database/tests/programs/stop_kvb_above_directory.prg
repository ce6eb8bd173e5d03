' expect: ZZZZ was not found
' A name above every line of the directory is in no bank.
include _kvb_setup
wfcreate q 1989q1 1990q4
clabel zzzz ' stops here
