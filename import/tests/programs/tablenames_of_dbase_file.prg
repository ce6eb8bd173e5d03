' expect: file IO failed
' A dBASE file is told by its extension in any case; one that ends inside
' its header is refused with the file layer's error.
%t = @tablenames("data/ledger.DBF") ' stops here
