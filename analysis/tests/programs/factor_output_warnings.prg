' The Heywood warning of the estimation output, once, with the caution
' line after it: PACE of one exact factor of three variables whose first
' loading squared is .9 * .9 / .5 > 1, so its uniqueness is negative.
wfcreate u 50
sym(3) s
s.fill 1, .9, .9, 1, .5, 1
subroutine local count(table t, string %text, scalar n)
  n = 0
  for !r = 1 to 60
    if t(!r, 1) = %text then
      n = n + 1
    endif
  next
endsub
scalar heywood = 0
scalar under = 0
scalar caution = 0
factor fh.pace(n=1) s 50
freeze(th) fh.output
call count(th, "Warning: Heywood solution (uniqueness estimates are non-positive).", heywood)
call count(th, "Warning: Factor model is underidentified.", under)
call count(th, "Results should be interpreted with caution.", caution)
if heywood <> 1 or under <> 0 or caution <> 1 then
  seterr "Heywood warning"
endif
