' The goodness-of-fit summary of an ML estimate and of one without an
' observation count, which has no chi-square rows and ends with a note.
include _factor_data.prg
factor f.ml(n=2) g
freeze(t) f.fitstats
if t(1, 1) <> "Goodness-of-fit Summary" or t(2, 1) <> "Factor: F" then
  seterr "title lines"
endif
if t(5, 2) <> "Model" or t(5, 3) <> "Independence" or t(5, 4) <> "Saturated" then
  seterr "column headings"
endif
if t(6, 1) <> "Parameters" or @val(t(6, 2)) <> 17 or @val(t(6, 3)) <> 6 or @val(t(6, 4)) <> 21 then
  seterr "parameters row"
endif
if t(7, 1) <> "Degrees-of-freedom" or t(7, 4) <> "---" or t(8, 1) <> "Parsimony ratio" then
  seterr "degrees of freedom rows"
endif
if t(12, 1) <> "Discrepancy" or t(13, 1) <> "Chi-square statistic" then
  seterr "absolute fit rows"
endif
if @abs(@val(t(13, 2)) - f.@chisq) > 1e-6 * f.@chisq then
  seterr "chi-square cell"
endif
' A correlation matrix analysed: no standardized root.
if t(17, 1) <> "Root mean sq. resid. (RMSR)" or t(18, 1) <> "Akaike criterion" then
  seterr "residual roots of a correlation"
endif
' A user matrix without an observation count.
matrix(6, 2) lam
lam.fill(b=r) .8, .1, .7, .2, .6, .3, .2, .7, .1, .8, .3, .5
sym s = @implode(4 * (lam * @transpose(lam) + @makediagonal(@filledvector(6, 1) - @getmaindiagonal(lam * @transpose(lam)))))
factor u.ml(n=2) s
freeze(tu) u.fitstats
if tu(8, 1) = "Parsimony ratio" or tu(11, 1) <> "Discrepancy" or tu(12, 1) <> "Root mean sq. resid. (RMSR)" or tu(13, 1) <> "Standardized RMSR" then
  seterr "rows without observations"
endif
scalar found = 0
for !r = 12 to 40
  if tu(!r, 1) = "Note: user-specified numbers of observations are not available." then
    found = 1
  endif
  if tu(!r, 1) = "Chi-square statistic" then
    seterr "chi-square without observations"
  endif
next
if found = 0 then
  seterr "note of the missing count"
endif
