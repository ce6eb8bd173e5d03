' The mistakes most likely with the string and word-list functions: wrong
' argument counts, numbers where texts belong and texts where numbers
' belong, bad patterns, functions that only one kind of expression has.
' Each fails with its own message and the program goes on.
include _fn_checks
wfcreate u 2
matrix m = 1
series gdp = 1

' argument counts
call fails("%z = @left(""abc"")", "Incorrect number of arguments")
call fails("%z = @winterleave(""a"")", "Incorrect number of arguments")
call fails("alpha za = @mid(""abc"")", "Incorrect number of arguments for @MID function")
call fails("%z = @upper(""a"", ""b"")", "Too many arguments")
call fails("%z = @insert(""abc"")", "More arguments required")
call fails("scalar z = @wfind(""a"")", "Required argument 2 missing")
call fails("scalar z = @wfind(""a"", ""b"", ""c"")", "Too many arguments")

' kinds of arguments
call fails("%z = @replace(""abc"", 1, ""x"")", "Numeric argument passed to string")
call fails("%z = @chr(""a"")", "Non numeric argument")
call fails("scalar z = @len(m)", "Invalid string argument")
call fails("scalar z = @val(3)", "cannot be converted to a string")
call fails("series zs = @upper(""a"")", "Can not assign string expression to numeric variable")
call fails("%z = @wsplit(""a b"")", "SVECTOR assigned to string %Z")
call fails("%z = @wexpand(m)", "Illegal argument list for @WEXPAND.")
call fails("%z = @wexpand(gdp(-1))", "Only Series and Alphas without lags are allowed")

' patterns and types
call fails("%z = @wcross(""a"", ""b"", ""?"")", "Pattern for @WCROSS must contain exactly two question marks")
call fails("%z = @wlookup(""*"", ""nosuchtype"")", "Invalid object type specified")

' functions that series expressions lack, and a query of a database that
' is not there
call fails("alpha za = @strlen(""a"")", "@STRLEN is not a Genr or series expression function")
call fails("%z = @wquery(""db"", ""name=x"")", "Database not found:")

' names of the page's objects need a page
wfclose
call fails("%z = @getnextname(""x"")", "No workfile exists")
call fails("%z = @makevalidname(""a b"")", "No workfile exists")
