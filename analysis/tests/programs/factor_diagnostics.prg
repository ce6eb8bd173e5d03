' The sampling-adequacy and correlation diagnostics of a correlation
' analysis: SMC_i = 1 - 1/r^ii, Kaiser's MSA from the partial correlations,
' and the largest absolute correlation of each variable.
include _factor_data.prg
factor f.ml(n=2) g
sym r = f.@cov
matrix ri = @inverse(r)
matrix pc = f.@partcor
freeze(ts) f.smc
if ts(1, 1) <> "Squared Multiple Correlation" or ts(2, 1) <> "Factor: F" or ts(5, 2) <> "SMC  " or ts(6, 1) <> "X1" then
  seterr "SMC layout"
endif
scalar total = 0
for !i = 1 to 6
  total = total + 1 - 1 / ri(!i, !i)
  if @abs(@val(ts(5 + !i, 2)) - (1 - 1 / ri(!i, !i))) > 1e-6 then
    seterr "squared multiple correlation"
  endif
next
if ts(12, 1) <> "Total" or @abs(@val(ts(12, 2)) - total) > 1e-6 or ts(14, 1) <> "Anti-image Covariance" then
  seterr "SMC total and matrix"
endif
' MSA_1 = a_1 / (a_1 + b_1) over the first row's off-diagonal squares.
scalar a1 = 0
scalar b1 = 0
for !j = 2 to 6
  a1 = a1 + r(1, !j) ^ 2
  b1 = b1 + pc(1, !j) ^ 2
next
freeze(tm) f.msa
if tm(1, 1) <> "Kaiser's Measure of Sampling Adequacy" or @abs(@val(tm(6, 2)) - a1 / (a1 + b1)) > 1e-6 then
  seterr "MSA of the first variable"
endif
if tm(12, 1) <> "Kaiser's MSA" or tm(14, 1) <> "Partial Correlation" then
  seterr "MSA summary and matrix"
endif
' MAC: the largest absolute off-diagonal correlation in each row.
freeze(tx) f.maxcor
scalar m1 = 0
for !j = 2 to 6
  if @abs(r(1, !j)) > m1 then
    m1 = @abs(r(1, !j))
  endif
next
if tx(1, 1) <> "Maximum Absolute Correlations" or @abs(@val(tx(6, 2)) - m1) > 1e-6 or tx(12, 1) <> "Overall" then
  seterr "maximum absolute correlation"
endif
' Every partial correlation has a unit diagonal.
if @max(@abs(@getmaindiagonal(pc) - @filledvector(6, 1))) > 1e-12 then
  seterr "partial correlation diagonal"
endif
