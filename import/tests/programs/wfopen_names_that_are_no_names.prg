' Columns whose names are reserved words or no valid names (R's write.csv
' of data/independent/make_files.sh) become series under the names the page
' gives them, and a run without windows says on standard error which names
' were changed (the .stderr file beside this program).
include ../../../lang/tests/programs/_fn_checks
wfopen data/independent/r_names.csv
%m = @trim(@wlookup("*"))
if @len(%m) <> @len("_2y ar01 c01 gdp_growth x_1") or %m <> "_2y ar01 c01 gdp_growth x_1" then
  call fail("the series are " + %m)
endif
if ar01(2) <> 2 or c01(1) <> 3 or x_1(2) <> 6 or _2y(1) <> 7 or gdp_growth(2) <> 10 then
  call fail("the renamed columns read " + @str(ar01(2)) + ", " + @str(gdp_growth(2)))
endif
