' expect: Database not found:
' DBSELECT of a missing database leaves the default database unset.
dbselect nowhere ' stops here
