' expect: Cannot check for update while Tamrix is not visible
' CHECKTXUPDATE asks the update site whether a newer build was published;
' the answer is shown by the main frame, so a run without windows cannot
' check: error 2301, and the program stops.
checktxupdate  ' stops here
