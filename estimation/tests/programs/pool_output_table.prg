' The estimation output of pools, cell by cell as the output is laid out:
' the header lines, one row per coefficient, the effects blocks named from
' the labels ("_GM--C"), and "Effects Specification"; with cross-section
' fixed effects no S.D. and Rho columns, with random cross-section and fixed
' period effects the period effects come first in the stored values, and
' S.D. and Rho are the square roots and shares of the components.
include _pool_grunfeld
include _pool_checks

p1.ls(cx=f) inv? c value? capital?
freeze(t) p1.output
if t(1, 1) <> "Dependent Variable: INV?" or t(2, 1) <> "Method: Pooled Least Squares" then
  seterr "header: [" + t(1, 1) + "] [" + t(2, 1) + "]"
endif
call outputhas("t", "Cross-sections included: 10")
call outputhas("t", "Total pool (balanced) observations: 200")
call rowof("t", "VALUE?")
call nearscalar("@val(t(!pk_row, 2))", ref_gfcx_b1, 1e-4)
call nearscalar("@val(t(!pk_row, 3))", ref_gfcx_s1, 1e-4)
call rowof("t", "Fixed Effects (Cross)")
!first = !pk_row
if !first = 0 then
  seterr "no cross-section effects block"
endif
%ids = p1.@crossidsest
for !i = 1 to 10
  if t(!first + !i, 1) <> @word(%ids, !i) + "--C" then
    seterr "effect row " + @str(!i) + " is [" + t(!first + !i, 1) + "]"
  endif
  %r = "ref_gfcx_cx" + @str(!i)
  call nearscalar("@val(t(!first + !i, 2))", {%r}, 1e-4)
next
call outputhas("t", "Effects Specification")
call outputhas("t", "Cross-section fixed (dummy variables)")
call rowof("t", "Cross-section fixed (dummy variables)")
if t(!pk_row - 2, 4) <> "" then
  seterr "fixed effects show a column [" + t(!pk_row - 2, 4) + "]"
endif

' Random cross-section and fixed period effects.
p1.ls(cx=r, per=f) inv? c value? capital?
freeze(t7) p1.output
if @len(t7(2, 1)) <> @len("Method: Pooled EGLS (Cross-section random effects)") or t7(2, 1) <> "Method: Pooled EGLS (Cross-section random effects)" then
  seterr "method line [" + t7(2, 1) + "]"
endif
vector ef = p1.@effects
call rowof("t7", "Random Effects (Cross)")
!cx = !pk_row
call rowof("t7", "Fixed Effects (Period)")
!per = !pk_row
if !cx = 0 or !per <= !cx then
  seterr "the effects blocks are at rows " + @str(!cx) + " and " + @str(!per)
endif
' The period effects are the first 20 stored values, the members' follow.
call nearscalar("@val(t7(!cx + 1, 2))", ef(21), 1e-4)
call nearscalar("@val(t7(!cx + 10, 2))", ef(30), 1e-4)
call nearscalar("@val(t7(!per + 1, 2))", ef(1), 1e-4)
if @len(t7(!per + 1, 1)) <> @len("1935--C") or t7(!per + 1, 1) <> "1935--C" then
  seterr "first period effect row is [" + t7(!per + 1, 1) + "]"
endif
call rowof("t7", "Cross-section random")
if t7(!pk_row - 2, 4) <> "S.D.  " or t7(!pk_row - 2, 5) <> "Rho  " then
  seterr "random effects columns [" + t7(!pk_row - 2, 4) + "] [" + t7(!pk_row - 2, 5) + "]"
endif
!sdc = @val(t7(!pk_row, 4))
!rhoc = @val(t7(!pk_row, 5))
call rowof("t7", "Idiosyncratic random")
!sdi = @val(t7(!pk_row, 4))
!rhoi = @val(t7(!pk_row, 5))
call nearscalar("!rhoc + !rhoi", 1, 1e-4)
call nearscalar("!rhoc", !sdc ^ 2 / (!sdc ^ 2 + !sdi ^ 2), 1e-4)
call outputhas("t7", "Period fixed (dummy variables)")
