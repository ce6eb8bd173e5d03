' expect: Invalid frequency or frequency mismatch
' TSDLOAD needs one frequency in the whole file; the active page stays.
wfcreate(wf=kept) a 2000 2004
tsdload data/tsd/mixed ' stops here
