' expect: No valid observations found in source
' A table without rows (its name needs quoting in the query) makes no
' workfile.
wfopen data/sales.dsn "odd name" ' stops here
