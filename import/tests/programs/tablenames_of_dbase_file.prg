' expect: unable to load dBASE file library
' A dBASE file is told by its extension in any case; its reader is not part
' of this build, and the function says so.
%t = @tablenames("data/ledger.DBF") ' stops here
