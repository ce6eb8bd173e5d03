' expect: MACRO::NOSUCH was not found
' A formula naming a database entry that does not exist is refused.
wfcreate a 2000 2004
dbcreate macro
frml lost = macro::nosuch ' stops here
