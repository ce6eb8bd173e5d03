' expect: ledger.DBF' ends unexpectedly
' A dBASE file is told by its extension in any case; one that ends inside
' its header is refused as a file cut short.
%t = @tablenames("data/ledger.DBF") ' stops here
