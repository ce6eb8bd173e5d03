' expect: Database not found:
' DBDELETE of a database that is not there stops with the engine's report.
dbdelete gone ' stops here
