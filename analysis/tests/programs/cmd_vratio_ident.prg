' VRATIO and IDENT as commands run the view of the series named first, with
' the options and the rest of the line as the view takes them; a name that is
' not a series stops the command.
include _independence_checks
wfcreate u 60
series x = @cumsum(@sin(@trend))
vratio x 2 4
vratio(iid) x 2 4 8
ident x
ident(12) x
scalar notaseries = 1
call fails("vratio notaseries 2", "NOTASERIES")
call fails("ident nosuch", "NOSUCH")
