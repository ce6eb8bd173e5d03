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
if t(7, 1) <> "Factor Coefficients:" or t(9, 1) <> "X1" or @abs(@val(t(9, 2)) - w(1, 1)) > 1e-6 then
  seterr "coefficient block"
endif
if @max(@abs(w - @inverse(f.@cov) * l)) > 1e-10 then
  seterr "regression coefficients"
endif
if t(16, 1) <> "Indeterminancy Indices:" or t(17, 4) <> "Minimum Corr." or @abs(@val(t(18, 2)) - @sqrt(v(1, 1))) > 1e-6 then
  seterr "indeterminacy"
endif
if @abs(@val(t(19, 4)) - (2 * v(2, 2) - 1)) > 1e-6 then
  seterr "minimum correlation"
endif
if t(21, 1) <> "Validity Coefficients:" or @abs(@val(t(23, 2)) - @val(t(18, 2))) > 1e-6 then
  seterr "validity equals multiple R"
endif
if t(28, 2) <> "---" or t(29, 3) <> "---" or t(31, 1) <> "Factor Correlation:" then
  seterr "univocality and factor correlation"
endif
' Coarse loadings show whole numbers and no method line.
freeze(tc) f.scores(type=loadings, cutoff=.5)
if tc(5, 1) <> "Coarse adjustment cutoff =0.5" or tc(6, 1) = "Method: Regression (based on unrotated loadings)" then
  seterr "coarse heading"
endif
