' expect: SRC::NOSUCH was not found
' COPY between databases of an entry the source lacks names that entry.
wfcreate a 2000 2002
dbcreate src
dbcreate dst
series x = 1
store(d=src) x
copy src::nosuch dst::y ' stops here
