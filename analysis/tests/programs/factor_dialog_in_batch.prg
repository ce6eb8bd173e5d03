' expect: Incomplete command in batch mode
' FACTEST without a specification needs the dialog, which a program run
' cannot show.
wfcreate u 10
factest ' stops here
