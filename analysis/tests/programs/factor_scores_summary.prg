' The score summary of regression scores on an unrotated solution: the
' coefficients are S^-1 L, and each factor's validity equals its
' multiple correlation (both are the root of (L'S^-1 L)_jj).
include _factor_data.prg
factor f.ml(n=2) g
freeze(t) f.scores(coefout=w)
matrix l = f.@loadings
matrix v = @transpose(l) * @inverse(f.@cov) * l
if t(1, 1) <> "Factor Score Summary" or t(4, 1) <> "Exact scoring coefficients" or t(5, 1) <> "Method: Regression (based on unrotated loadings)" then
  seterr "heading lines"
endif
if t(10, 1) <> "Factor Coefficients:" or t(12, 1) <> "X1" or @abs(@val(t(12, 2)) - w(1, 1)) > 1e-6 then
  seterr "coefficient block"
endif
if @max(@abs(w - @inverse(f.@cov) * l)) > 1e-10 then
  seterr "regression coefficients"
endif
if t(19, 1) <> "Indeterminancy Indices:" or t(20, 4) <> "Minimum Corr." or @abs(@val(t(21, 2)) - @sqrt(v(1, 1))) > 1e-6 then
  seterr "indeterminacy"
endif
if @abs(@val(t(22, 4)) - (2 * v(2, 2) - 1)) > 1e-6 then
  seterr "minimum correlation"
endif
if t(24, 1) <> "Validity Coefficients:" or @abs(@val(t(26, 2)) - @val(t(21, 2))) > 1e-6 then
  seterr "validity equals multiple R"
endif
if t(31, 2) <> "---" or t(32, 3) <> "---" or t(39, 1) <> "Factor Correlation:" then
  seterr "univocality and factor correlation"
endif
' The observables are standardised with the estimation's moments over the
' sample of 200; the scores' correlations are those of W'SW.
if t(6, 1) <> "Standardize observables using moments from estimation" or t(7, 1) <> "Sample: 1 200" or t(8, 1) <> "Included observations: 200" then
  seterr "standardisation and sample lines"
endif
if t(34, 1) <> "Estimated Scores Correlation:" or @abs(@val(t(37, 2)) - v(1, 2) / @sqrt(v(1, 1) * v(2, 2))) > 1e-6 then
  seterr "estimated scores correlation"
endif
' Coarse loadings show whole numbers and no method line.
freeze(tc) f.scores(type=loadings, cutoff=.5, coefout=wc)
if tc(5, 1) <> "Coarse adjustment cutoff =0.5" or tc(6, 1) = "Method: Regression (based on unrotated loadings)" then
  seterr "coarse heading"
endif
' Coarse scores are correlated: their correlation is that of W'SW.
sym cc = @transpose(wc) * f.@cov * wc
if tc(34, 1) <> "Estimated Scores Correlation:" or @abs(@val(tc(37, 2)) - cc(1, 2) / @sqrt(cc(1, 1) * cc(2, 2))) > 1e-5 or @abs(cc(1, 2)) < 0.01 then
  seterr "coarse scores correlation"
endif
