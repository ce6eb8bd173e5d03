' FACTEST's P option prints the estimation output of the object it made
' (into the spool OUTPUT sends it to), as the factor declaration's P does;
' without it nothing is printed. The uniquenesses the printed table shows
' are R's factanal solution of factor_group_reference.R on the same data.
include ../../../lang/tests/programs/_fn_checks
wfopen data/factor_six.csv

subroutine local findrow(table t, string %text, scalar col, scalar found)
  found = 0
  for !r = 1 to 60
    if found = 0 and t(!r, col) = %text then
      found = !r
    endif
  next
endsub

output(s) sp
factest(n=2, conv=1e-12) x1 x2 x3 x4 x5 x6
factest(p, n=2, conv=1e-12) x1 x2 x3 x4 x5 x6
factor f.ml(p, n=2, conv=1e-12) x1 x2 x3 x4 x5 x6
output off
if sp.@count <> 2 then
  call fail("the spool holds " + @str(sp.@count) + " printed views, not 2")
endif
sp.extract(t1) 1
sp.extract(t2) 2
vector(6) ref = 0
ref.fill 0.310048280605, 0.425279629864, 0.391201256064, 0.534282466248, 0.204263906470, 0.689633972251
for %t t1 t2
  if @len({%t}(1, 1)) <> @len("Factor Method: Maximum Likelihood") or {%t}(1, 1) <> "Factor Method: Maximum Likelihood" then
    call fail(%t + " begins with " + {%t}(1, 1))
  endif
  scalar h = 0
  call findrow({%t}, "Unrotated Loadings", 2, h)
  if h = 0 then
    call fail(%t + " has no loadings")
  endif
  for !i = 1 to 6
    call within(%t + " uniqueness " + @str(!i), @val({%t}(h + 1 + !i, 5)), ref(!i), 1e-6)
  next
next
