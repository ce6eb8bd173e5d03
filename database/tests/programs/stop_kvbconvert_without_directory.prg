' expect: KVB Database was not found
' KVBCONVERT needs the bank's directory file.
dbcreate kvbcopy
kvbconvert kvbcopy ' stops here
