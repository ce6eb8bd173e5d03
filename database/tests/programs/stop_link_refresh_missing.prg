' expect: database link:  macro::gone
' A link whose database entry is gone cannot be refreshed: the refresh
' fails naming the link.
wfcreate a 2000 2004
dbcreate macro
series gone = @trend
store(d=macro) gone
delete gone
fetch(d=macro, link) gone
delete macro::gone
pagerefresh gone ' stops here
