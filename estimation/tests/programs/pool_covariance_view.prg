' The coefficient covariance view of a pooled least-squares fit: a table
' headed by the regressors, whose diagonal holds the squared standard
' errors of the plain-Python fit to the three figures it shows, and which
' is symmetric; before estimation the view is refused.
include _pool_grunfeld
include _pool_checks

pool fresh _GM _US
call poolfails("freeze(tf) fresh.coefcov", "estimates are not valid")

p1.ls inv? c value? capital?
freeze(tc) p1.coefcov
%labels = "C VALUE? CAPITAL?"
for !i = 1 to 3
  %want = @word(%labels, !i)
  if tc(1, !i + 1) <> %want or tc(!i + 1, 1) <> %want then
    call fail("the heads of column and row " + @str(!i) + " read " + tc(1, !i + 1) + " / " + tc(!i + 1, 1))
  endif
  %ref = "ref_gpool_s" + @str(!i - 1)
  call within("the variance of " + %want, @val(tc(!i + 1, !i + 1)), {%ref} ^ 2, 5e-3)
  for !j = 1 to 3
    if tc(!i + 1, !j + 1) <> tc(!j + 1, !i + 1) then
      call fail("the covariance of " + @str(!i) + " and " + @str(!j) + " is not symmetric")
    endif
    call within("the covariance of " + @str(!i) + " and " + @str(!j), @val(tc(!i + 1, !j + 1)), p1.@coefcov(!i, !j), 5e-3)
  next
next
' COV and COVARIANCE are the same view.
freeze(tv) p1.cov
freeze(tw) p1.covariance
if tv(2, 2) <> tc(2, 2) or tw(3, 3) <> tc(3, 3) then
  call fail("COV or COVARIANCE differs from COEFCOV")
endif
