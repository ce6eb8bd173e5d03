' expect: Partial weekend data encountered
' Daily switches with Saturday but not Sunday.
wfcreate d7 1/1/2004 1/31/2004
tsdfetch data/tsd/partial_weekend ' stops here
