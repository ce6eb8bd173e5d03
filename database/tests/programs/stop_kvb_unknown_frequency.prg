' expect: Invalid frequency or frequency mismatch
' A record whose frequency byte is none of 3, 4 and 5.
include _kvb_setup
wfcreate a 1978 1990
cfetch weird ' stops here
