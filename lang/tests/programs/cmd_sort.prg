' SORT reorders every observation of the page by its keys: numeric keys
' with NA first (last when descending), ties broken by the next key, texts
' of alpha keys in the locale's order; every series moves with the keys,
' alpha series and formulas too, and a dated page becomes undated. The
' likely mistakes: a key that does not exist, a key that is no series.
include _fn_checks
wfcreate u 5
series k
k.fill 3, 1, na, 2, 1
series t
t.fill 5, 7, 1, 1, 6
series v = @trend
alpha a
a(1) = "three"
a(2) = "one"
a(3) = "none"
a(4) = "two"
a(5) = "one again"
frml f = v * 10

subroutine rows(string %want)
  %got = ""
  for !i = 1 to 5
    %got = %got + @str(k(!i)) + "/" + @str(v(!i)) + "/" + a(!i) + "/" + @str(f(!i)) + " "
  next
  if @trim(%got) <> %want then
    call fail("sorted rows " + %got + "; wanted " + %want)
  endif
endsub

' the tie of the two 1s falls to t: 7 before 6 when descending
sort k t
call rows("NA/2/none/20 1/4/one again/40 1/1/one/10 2/3/two/30 3/0/three/0")
sort(d) k t
call rows("3/0/three/0 2/3/two/30 1/1/one/10 1/4/one again/40 NA/2/none/20")
sort a
call rows("NA/2/none/20 1/1/one/10 1/4/one again/40 3/0/three/0 2/3/two/30")

wfcreate a 2001 2003
series y
y.fill 3, 1, 2
sort y
if y(1) <> 1 or y(3) <> 3 or @pagefreq <> "U" then
  call fail("the dated page sorted to " + @str(y(1)) + " " + @str(y(3)) + " at frequency " + @pagefreq)
endif
call fails("sort nosuch", "NOSUCH is not defined")
scalar s = 1
call fails("sort s", "S  already exists and is of the wrong type")
