' expect: Path or file not found
' FETCH of a name that no file of the search list holds.
wfcreate a 2000 2004
fetch(i) nothing ' stops here
