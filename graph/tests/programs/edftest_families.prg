' The EDF test against every distribution word: each names its hypothesis,
' and the exact estimators' log likelihoods equal their closed forms
' (graph/tests/data/make_edf_references.py).
include _distribution_checks
wfcreate u 20
series y
y.fill 1.31, 0.42, 2.4, 0.8, 1.9, 0.64, 1.1, 3.2, 0.25, 1.7, 2.8, 0.19, 1.4, 0.6, 2.2, 1.0, 0.52, 1.8, 0.9, 1.3
subroutine hypothesis(string %word, string %name)
  freeze(t_{%word}) y.edftest(dist={%word})
  call celltext(t_{%word}, 2, 1, "Hypothesis: " + %name)
endsub
call hypothesis("norm", "Normal")
call hypothesis("chisquare", "Chi-square")
call hypothesis("exponential", "Exponential")
call hypothesis("extrmax", "Extreme Value Max")
call hypothesis("xmin", "Extreme Value Min")
call hypothesis("gamma", "Gamma")
call hypothesis("logit", "Logistic")
call hypothesis("pareto", "Pareto")
call hypothesis("unif", "Uniform")
call hypothesis("weib", "Weibull")
call loglik(t_exponential, -22.4708837218291, 1e-4)
call loglik(t_unif, -22.03880157521569, 1e-4)
call loglik(t_pareto, -31.305307295198606, 1e-4)
