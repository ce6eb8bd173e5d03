' expect: Could not open file due to: unknown error
' A package that is no zip archive cannot be opened: the installation is
' cancelled with the reason.
wfcreate u 2
run data/packages/notzip.aipz  ' stops here
