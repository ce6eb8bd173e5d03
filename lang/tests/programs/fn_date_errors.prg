' The mistakes most likely with the date functions: wrong argument counts,
' unit and picture texts that name nothing, text that is no date, date
' functions on pages without dates, functions of the page without a page.
' Each fails with its own message and the program goes on.
include _fn_checks
wfcreate u 3
scalar day = 737487

' argument counts
call fails("scalar z = @datepart(day)", "More arguments required")
call fails("scalar z = @dateadd(day, 1)", "Required argument 3 missing")
call fails("scalar z = @datefloor(day)", "More arguments required")
call fails("scalar z = @makedate(1, 2, 3, 4, ""yyyy"")", "Too many arguments")
call fails("series zs = @dateadd(day, 1)", "Incorrect number of arguments for @DATEADD function")

' units, pictures and texts that name no date
call fails("scalar z = @datefloor(day, ""xx"")", "Bad date format 'xx'")
call fails("scalar z = @datediff(day, day, ""zz"")", "Bad date format 'zz'")
call fails("series zs = @dateadd(day, 1, ""zz"")", "Bad date format 'zz'")
call fails("scalar z = @makedate(2020, ""nonsense"")", "Bad date format 'nonsense'")
call fails("%z = @datestr(day, ""YYYY-XX"")", "Bad date format")
call fails("scalar z = @dtoo(""nonsense"")", "Illegal date nonsense")

' observation dates on a page without dates
call fails("series zs = @year", "@DAY, @MONTH or @QUARTER function used with data of the wrong frequency")
call fails("series zs = @seas(1)", "SEAS requires quarterly or monthly data")
wfcreate a 2000 2005
call fails("series zs = @seas(1)", "SEAS requires quarterly or monthly data")
series x = 1
call fails("scalar z = @elem(x, ""2010"")", "Matrix-Vector index is out of range")
matrix m = 1
call fails("scalar z = @elem(m, ""2001"")", "expecting a series")

' functions of the page without a page
close @all
call fails("%z = @otod(1)", "No workfile exists")
call fails("%z = @otods(1)", "No workfile exists")
call fails("scalar z = @dtoo(""2000"")", "No workfile exists")
