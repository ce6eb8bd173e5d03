' expect: unable to load EcoWin library
' An EcoWin database opens only through EcoWin's own library, which this
' system does not have: the open stops and names the library.
dbopen(type=ecowin) macro ' stops here
seterr "DBOPEN went on without the EcoWin library"
