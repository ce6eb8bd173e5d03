' A fetch of a pattern reads the records it selects in one pass; the same
' objects named one by one are each opened on their own. Over a bank of
' series with labels, NA values, a value map, an alpha series, a series of
' another frequency and objects of other kinds, into a page that already holds a series of a fetched name (with a
' formula that depends on it) and a scalar of another, both roads leave
' the same page: the same objects of the same types, each series with the
' same values and labels, and the formula following the fetched values.
include ../../../lang/tests/programs/_fn_checks
dbcreate cases
wfcreate(wf=src) q 2000q1 2004q4
series x1 = 10 * @trend + 1
x1.label(d) the first
x1.label(u) Dollars
x1.label(s) Made up
x1.label(r) First remark
series x2 = @trend ^ 2
smpl @first @first+2
x2 = na
smpl @all
valmap xmap
xmap.append 1 one 2 two
series x3 = @mod(@trend, 3)
x3.map xmap
alpha xal = @recode(@trend < 5, "early", "late")
scalar xsc = 42
matrix(2, 2) xmat = 3
group xg x1 x2
series y = 3 + 2 * x1 + @sin(@trend)
equation xeq.ls y c x1
store(d=cases) x* resid
!expected = @wcount(@wlookup("x*")) + 1
' A series of another page's range among them.
wfcreate(wf=src2) m 2000m01 2004m12
series xmon = @trend
store(d=cases) xmon
for !r = 1 to 2
  wfcreate(wf=w{!r}) a 2000 2004
  series x1 = 99
  frml dep = x1 * 2
  scalar x3 = 5
  if !r = 1 then
    fetch(d=cases) x*
  else
    fetch(d=cases) x1 x2 x3 xal xeq xg xmap xmat xmon xsc
  endif
  %sig{!r} = ""
  %all = @wlookup("*")
  for !k = 1 to @wcount(%all)
    %n = @word(%all, !k)
    %sig{!r} = %sig{!r} + " " + %n + ":" + {%n}.@type
    if {%n}.@type = "SERIES" then
      %sig{!r} = %sig{!r} + "," + @str(@obs({%n})) + "," + @str(@sum({%n}), "g17") + "," + {%n}.@description + "," + {%n}.@units + "," + {%n}.@source + "," + {%n}.@remarks
    endif
  next
  ' The formula reads the fetched x1: its annual means of 10 * @trend + 1.
  if @abs(dep(1) - 2 * 16) > 1e-9 or @abs(@sum(dep) - 2 * @sum(x1)) > 1e-9 then
    seterr "the formula gives " + @str(dep(1)) + " after fetch round " + @str(!r)
  endif
  ' The first year of x2 averages the one value it has.
  if x1.@units <> "Dollars" or x1.@remarks <> "First remark" or @obs(x2) <> 5 then
    seterr "fetch round " + @str(!r) + " lost a label or an NA: " + x1.@units + ", " + @str(@obs(x2))
  endif
  ' Every stored object and the formula: x1 and x3 were replaced.
  if @wcount(%all) <> !expected + 1 then
    seterr "fetch round " + @str(!r) + " left " + %all
  endif
next
if %sig1 <> %sig2 then
  seterr "by the pattern:" + %sig1 + " / by the names:" + %sig2
endif
' A pattern that matches nothing fetches nothing and says so.
call fails("fetch(d=cases) zz*", "CASES::ZZ*")
call fails("fetch(d=cases) r*", "CASES::RESID was not found")
call fails("fetch(d=cases) resid", "CASES::RESID was not found")
