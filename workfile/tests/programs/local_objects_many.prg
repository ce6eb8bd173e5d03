' Many objects of a LOCAL subroutine's own: made in a loop, grouped, renamed,
' copied and deleted by patterns, while the page holds objects of the same
' names that the subroutine neither sees nor changes. Its objects list in
' the order they were made in (a renamed or copied one at the end), a name
' it holds is refused to another of its objects and written over by a COPY,
' a deleted one may be made again, and all of them go when it returns; a
' second call starts from nothing again. Every value is known from how the
' objects were made: series of 4 observations, X!i holding !i.
include _wf_checks

wfcreate(wf=locals) u 4
for !i = 1 to 5
  series x!i = -1
  series w!i = -2
next
series v3 = -3
scalar kept = 7
%page = @wlookup("*")

subroutine local work(scalar n)
  call same("objects seen at the start", @wcount(@wlookup("x* w* v* kept")), 0)
  for !i = 1 to n
    series x!i = !i
  next
  call same("series named X", @wcount(@wlookup("x*")), n)
  call sametext("the first three X in listing order", @word(@wlookup("x*"), 1) + @word(@wlookup("x*"), 2) + @word(@wlookup("x*"), 3), "x1x2x3")
  call sametext("the last X in listing order", @word(@wlookup("x*"), n), "x" + @str(n))
  call same("the sum of X1, the subroutine's own", @sum(x1), 4)

  group g x*
  call same("members of G", g.@count, n)
  !total = 0
  for !i = 1 to g.@count
    !total = !total + @sum(g(!i))
  next
  call same("the sum of G's members", !total, 2 * n * (n + 1))
  call same("G's last member", @sum(g(n)), 4 * n)

  ' the page's W1 to W5 are no obstacle to the subroutine's names
  rename x* w*
  call same("X1 after RENAME X* W*", @isobject("x1"), 0)
  call same("series named W", @wcount(@wlookup("w*")), n)
  call same("the sum of W5", @sum(w5), 20)
  ' G keeps the names it was given waiting, as a group of the page does
  call sametext("G's last member's name after RENAME", @word(g.@members, n), "X" + @str(n))
  call same("the observations of G's last member after RENAME", @obs(g(n)), 0)
  call sametext("the first object in listing order after RENAME", @word(@wlookup("g w*"), 1), "g")
  call sametext("the first W in listing order", @word(@wlookup("w*"), 1), "w1")
  call sametext("the last W in listing order", @word(@wlookup("w*"), n), "w" + @str(n))

  copy w* v*
  call same("series named V", @wcount(@wlookup("v*")), n)
  call same("the sum of V3, a copy of W3", @sum(v3), 12)
  call sametext("the last object in listing order after COPY", @word(@wlookup("*"), @wcount(@wlookup("*"))), "v" + @str(n))

  ' a name the subroutine holds: a COPY writes over it, a RENAME is refused
  copy w2 w3
  call same("the sum of W3 after COPY W2 W3", @sum(w3), 8)
  call same("series named W after COPY W2 W3", @wcount(@wlookup("w*")), n)
  clearerrs
  setmaxerrs 2
  rename w1 w4
  %message = @lasterrstr
  clearerrs
  setmaxerrs 1
  call sametext("RENAME W1 W4", @left(%message, 16), "W4 already exist")
  call same("series named W after RENAME W1 W4", @wcount(@wlookup("w*")), n)
  call same("the sum of W4 after RENAME W1 W4", @sum(w4), 16)

  delete v*
  call same("series named V after DELETE V*", @wcount(@wlookup("v*")), 0)
  call same("V3 after DELETE V*, the page's out of sight", @isobject("v3"), 0)

  ' deleted, then made again: at the end of the listing
  delete w5
  call same("W5 after DELETE", @isobject("w5"), 0)
  series w5 = 50
  call same("the sum of W5 made again", @sum(w5), 200)
  call sametext("the last W in listing order", @word(@wlookup("w*"), n), "w5")
  call same("members of G after W5 went and came", g.@count, n)

  series x1 = 9
  call same("the sum of X1, made after the RENAME", @sum(x1), 36)
  call same("KEPT, the page's", @isobject("kept"), 0)
endsub

call work(300)
call sametext("the page's objects after the call", @wlookup("*"), %page)
!total = 0
for !i = 1 to 5
  !total = !total + @sum(x!i) + @sum(w!i)
next
call same("the sum of the page's X and W", !total, -60)
call same("the sum of the page's V3", @sum(v3), -12)
call same("the page's KEPT", kept, 7)

' the same again, from nothing
call work(1000)
call sametext("the page's objects after the second call", @wlookup("*"), %page)

' RENAME and COPY of a pattern leave the listing that renaming and copying
' the objects one by one leaves, others made between them kept in place
subroutine local mixed(string %r, scalar bypattern)
  for !i = 1 to 40
    series x!i = !i
    if !i = 20 then
      scalar k = 1
      series y1 = 2
    endif
  next
  if bypattern then
    rename x* w*
    copy w* v*
  else
    for !i = 1 to 40
      rename x!i w!i
    next
    for !i = 1 to 40
      copy w!i v!i
    next
  endif
  %r = @wlookup("*")
endsub
%together = ""
%onebyone = ""
call mixed(%together, 1)
call mixed(%onebyone, 0)
call sametext("the listing after RENAME and COPY of a pattern, against one by one", %together, %onebyone)
' after C, RESID and the parameter BYPATTERN
call sametext("the listing's first objects and last", @word(%together, 4) + @word(%together, 5) + @word(%together, 6) + @word(%together, 45) + @word(%together, 46) + @word(%together, 85), "ky1w1w40v1v40")
call same("the objects listed", @wcount(%together), 85)

' The return frees groups that hold many names waiting: the subroutine's own
' series renamed away, a page series renamed away inside it, and names a
' group of the page waits for too, which the subroutine's series took and
' kept to the end. The page's groups keep their names waiting and take the
' series made by them after the return.
wfcreate(wf=waiting) u 4
for !i = 1 to 5
  series a!i = !i
next
group pa a*
!m = 800
for !i = 1 to !m
  series q!i = -!i
next
group pq q*
delete q*

' P's members are seen by their own names in the call
subroutine local waits(group p, scalar n, scalar m)
  for !i = 1 to n
    series x!i = !i
  next
  group g x*
  group h
  for !i = n to 1 step -1
    h.add x!i
  next
  rename x* w*
  call same("members of G waiting", g.@count + h.@count, 2 * n)
  call sametext("G's and H's first and last waiting names", @word(g.@members, 1) + @word(g.@members, n) + @word(h.@members, 1) + @word(h.@members, n), "X1X" + @str(n) + "X" + @str(n) + "X1")
  ' the page's A2 renamed away in the call: this group and the page's wait for it
  group ga a1 a2 a3
  rename a2 b2
  call sametext("GA's members after RENAME A2 B2", @word(ga.@members, 1) + @word(ga.@members, 2) + @word(ga.@members, 3), "A1A2A3")
  call same("the observations of GA's A2, waiting", @obs(ga(2)), 0)
  ' names the page's PQ waits for, taken by the subroutine's series
  for !i = 1 to m
    series q!i = 100 * !i
  next
  group lq q*
  delete q1
  call same("members of LQ", lq.@count, m)
  call same("the observations of LQ's Q1, waiting, and its last", @obs(lq(1)) + @obs(lq(m)), 4)
endsub

call waits(pa, 1500, !m)
call sametext("the page's objects after the return", @wlookup("*"), "a1 a3 a4 a5 b2 pa pq")
call sametext("PA's members after the return", @word(pa.@members, 1) + @word(pa.@members, 2) + @word(pa.@members, 5), "A1A2A5")
call same("members of PA", pa.@count, 5)
call same("the observations of PA's A2, waiting", @obs(pa(2)), 0)
call same("PQ's members after the return", pq.@count, !m)
' Q99 is the last of Q1 to Q800 in name order
call sametext("PQ's first and last members, in name order", @word(pq.@members, 1) + @word(pq.@members, !m), "Q1Q99")
!n = 0
for !i = 1 to !m
  !n = !n + @obs(pq(!i))
next
call same("the observations of PQ's members, all waiting", !n, 0)
' the names the subroutine's groups waited for are free on the page
for !i = 1 to 1500
  series x!i = 1
next
call same("series named X on the page", @wcount(@wlookup("x*")), 1500)
' PA and PQ take the series that come by their names
rename b2 a2
call same("the sum of PA's A2 back", @sum(pa(2)), 8)
for !i = 1 to !m
  series q!i = !i
next
!total = 0
for !i = 1 to pq.@count
  !total = !total + @sum(pq(!i))
next
call same("the sum of PQ's members", !total, 2 * !m * (!m + 1))
