' The estimation output for zero, one and two factors and for PACE: the
' loadings heading, the factor columns, the variance table and the rows
' of the model summary, found by scanning the frozen table.
include _factor_data.prg
subroutine local findrow(table t, string %text, scalar col, scalar found)
  found = 0
  for !r = 1 to 60
    if found = 0 and t(!r, col) = %text then
      found = !r
    endif
  next
endsub
factor fa2.ml(n=2) g
freeze(ta2) fa2.output
if @len(ta2(1, 1)) <> @len("Factor Method: Maximum Likelihood") or ta2(1, 1) <> "Factor Method: Maximum Likelihood" then
  seterr "method line"
endif
scalar h = 0
call findrow(ta2, "Unrotated Loadings", 2, h)
if h = 0 or ta2(h + 1, 2) <> "F1" or ta2(h + 1, 3) <> "F2" or ta2(h + 1, 4) <> "Communality" or ta2(h + 1, 5) <> "Uniqueness" then
  seterr "two-factor loadings heading"
endif
matrix l = fa2.@loadings
vector u = fa2.@unique
if ta2(h + 2, 1) <> "X1" or @abs(@val(ta2(h + 2, 2)) - l(1, 1)) > 1e-6 or @abs(@val(ta2(h + 7, 5)) - u(6)) > 1e-6 then
  seterr "loadings rows"
endif
if @abs(@val(ta2(h + 2, 4)) - (l(1, 1) ^ 2 + l(1, 2) ^ 2)) > 1e-6 then
  seterr "communality"
endif
' The variance table: v_j, running totals, differences, proportions.
scalar v1 = @sumsq(@columnextract(l, 1))
scalar v2 = @sumsq(@columnextract(l, 2))
scalar vr = 0
call findrow(ta2, "Factor", 1, vr)
if vr <> h + 9 or ta2(vr, 2) <> "Variance" or ta2(vr + 1, 1) <> "F1" then
  seterr "variance heading"
endif
if @abs(@val(ta2(vr + 1, 2)) - v1) > 1e-6 or @abs(@val(ta2(vr + 1, 4)) - (v1 - v2)) > 1e-6 or ta2(vr + 2, 4) <> "---" then
  seterr "variances and differences"
endif
if @abs(@val(ta2(vr + 2, 3)) - (v1 + v2)) > 1e-6 or @abs(@val(ta2(vr + 1, 5)) - v1 / (v1 + v2)) > 1e-6 then
  seterr "cumulative and proportion"
endif
if ta2(vr + 3, 1) <> "Total" or @abs(@val(ta2(vr + 3, 2)) - (v1 + v2)) > 1e-6 or @val(ta2(vr + 3, 5)) <> 1 then
  seterr "total row"
endif
scalar mr = 0
call findrow(ta2, "Discrepancy", 1, mr)
if mr <> vr + 6 or ta2(mr - 1, 2) <> "Model" or ta2(mr + 1, 1) <> "Chi-square statistic" or ta2(mr + 5, 1) <> "Parameters" or ta2(mr + 6, 1) <> "Degrees-of-freedom" then
  seterr "model summary rows"
endif
if @abs(@val(ta2(mr + 1, 2)) - fa2.@chisq) > 1e-6 * fa2.@chisq or @val(ta2(mr + 5, 2)) <> 17 or @val(ta2(mr + 6, 2)) <> 4 then
  seterr "model summary values"
endif
' One factor: the heading reads Loadings and the one difference is "---".
factor fa1.ml(n=1) g
freeze(ta1) fa1.output
call findrow(ta1, "Loadings", 2, h)
call findrow(ta1, "Factor", 1, vr)
if h = 0 or ta1(h + 1, 3) <> "Communality" or ta1(vr + 1, 4) <> "---" then
  seterr "one-factor layout"
endif
' No factor: communality and uniqueness in columns 1 and 2, no variances.
factor fa0.ml(n=0) g
freeze(ta0) fa0.output
call findrow(ta0, "Communality", 2, h)
call findrow(ta0, "Factor", 1, vr)
if h = 0 or ta0(h, 3) <> "Uniqueness" or vr <> 0 then
  seterr "zero-factor layout"
endif
' PACE: no discrepancy and no chi-square rows; the counts remain.
factor fp.pace(n=2) g
freeze(tp) fp.output
call findrow(tp, "Discrepancy", 1, mr)
scalar pr = 0
call findrow(tp, "Parameters", 1, pr)
scalar cr = 0
call findrow(tp, "Chi-square statistic", 1, cr)
if mr <> 0 or cr <> 0 or pr = 0 or tp(pr + 1, 1) <> "Degrees-of-freedom" then
  seterr "PACE summary"
endif
' ULS: a discrepancy but no chi-square.
factor fu.uls(n=2) g
freeze(tu) fu.output
call findrow(tu, "Discrepancy", 1, mr)
call findrow(tu, "Chi-square statistic", 1, cr)
if mr = 0 or cr <> 0 then
  seterr "ULS summary"
endif
