' The objects an automation client made in a running program and saved
' (data/client_objects.wf1: the file AutomationDataTest leaves in the
' build's test-artifacts/app/, copied here) read back with WFOPEN with
' their types and values: the group the client put, the equation
' estimated on it, a series with NA, a date series, a matrix, a scalar, a
' string and an alpha series. The expected
' coefficients are numpy.linalg.lstsq's on the same data
' (app/tests/data/automation/make_least_squares.py).
wfopen data/client_objects.wf1
if @obsrange <> 100 then
  seterr "the page holds " + @str(@obsrange) + " observations"
endif
%types = y.@type + " " + x1.@type + " " + withna.@type + " " + when.@type + " " + m.@type + " " + sc.@type + " " + label.@type + " " + names.@type + " " + e.@type
if @len(%types) <> @len("SERIES SERIES SERIES SERIES MATRIX SCALAR STRING ALPHA EQUATION") or %types <> "SERIES SERIES SERIES SERIES MATRIX SCALAR STRING ALPHA EQUATION" then
  seterr "the types read back are " + %types
endif
vector b = e.@coefs
vector(3) want
want(1) = 1.4977285616123217
want(2) = 2.0011977344790148
want(3) = -0.74384415861519093
for !i = 1 to 3
  if @abs(b(!i) - want(!i)) > 1e-9 then
    seterr "coefficient " + @str(!i) + " is " + @str(b(!i), "g17")
  endif
next
smpl @all
if withna(1) <> 1 or withna(3) <> 3 or not @isna(withna(2)) or not @isna(withna(4)) then
  seterr "the series with NA did not keep its values"
endif
if @datestr(when(1), "YYYY-MM-DD") <> "2000-01-01" or @datestr(when(2), "YYYY-MM-DD HH:MI") <> "2000-02-01 12:00" then
  seterr "the dates read back as " + @datestr(when(1), "YYYY-MM-DD") + " and " + @datestr(when(2), "YYYY-MM-DD HH:MI")
endif
if m(1, 2) <> 3 or m(2, 1) <> 2 or sc <> 2.5 or label <> "made by a client" or names(2) <> "bb" then
  seterr "a matrix, scalar, string or alpha value read back wrong"
endif
