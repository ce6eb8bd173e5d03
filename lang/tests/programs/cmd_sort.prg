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

' A page of many rows, whose runs of ties are sorted and whose series are
' moved side by side: number keys with NA and ties, an alpha key between
' them, ascending and descending. Each row stays whole (its number and its
' keys move together) and the rows come out in the keys' order, ties in
' the order they had.
wfcreate u 100000
rndseed 306
series id = @obsnum
series k = @floor(rnd * 300)
k = @recode(rnd < 0.01, na, k)
series m = 10 + @floor(rnd * 50)
alpha a = "w" + @str(m)
series t = @round(rnd * 400) / 4
t = @recode(rnd < 0.02, na, t)
series whole = id * 1000 + k
subroutine ordered(string %how, scalar !down)
  ' NA below every value: first ascending, last descending.
  series nk = @nan(k, -1)
  series nt = @nan(t, -1)
  if !down = 1 then
    series before = nk(-1) < nk or (nk(-1) = nk and (m(-1) < m or (m(-1) = m and (nt(-1) < nt or (nt(-1) = nt and id(-1) > id)))))
  else
    series before = nk(-1) > nk or (nk(-1) = nk and (m(-1) > m or (m(-1) = m and (nt(-1) > nt or (nt(-1) = nt and id(-1) > id)))))
  endif
  !bad = @sum(before)
  if !bad <> 0 then
    call fail(%how + ": " + @str(!bad) + " rows out of order")
  endif
  !torn = @sum(@nan(whole, 0) <> @nan(id * 1000 + k, 0) or @isna(whole) <> @isna(id * 1000 + k))
  if !torn <> 0 or @obs(id) <> 100000 or @sum(id) <> 5000050000 then
    call fail(%how + ": " + @str(!torn) + " rows came apart")
  endif
endsub
sort k a t
call ordered("sort k a t", 0)
sort(d) k a t
call ordered("sort(d) k a t", 1)
