' The residual products of an estimated pool: the covariance and correlation
' across members (each sum of products over the shared years divided by
' the years) against plain Python, MAKERESIDS into RESID? series whose sum
' of squares is the SSR, the residual table, graph and covariance views,
' the Wald test (F = t^2 for one restriction), and MAKEMODEL, whose
' solution is the fit to the solver's relative precision.
include _pool_grunfeld
include _pool_checks

p1.ls inv? c value? capital?
matrix rc = p1.@residcov
call nearscalar("rc(1, 1)", ref_rcov11, 1e-8)
call nearscalar("rc(2, 1)", ref_rcov21, 1e-8)
call nearscalar("rc(1, 2)", ref_rcov21, 1e-8)
freeze(cor) p1.residcor
call nearscalar("@val(cor(3, 2))", ref_rcor21, 1e-5)
freeze(cov) p1.residcov
if @len(cov(1, 2)) <> @len("_GM") or cov(1, 2) <> "_GM" then
  seterr "the covariance view's first column is [" + cov(1, 2) + "]"
endif

p1.makeresids
scalar ssr = 0
%ids = p1.@crossidsest
for !i = 1 to @wcount(%ids)
  %r = "resid" + @word(%ids, !i)
  ssr = ssr + @sumsq({%r})
next
call nearscalar("ssr", ref_gpool_ssr, 1e-9)
' A pattern of one's own.
p1.makeresids e?
call nearscalar("@sumsq(e_gm)", @sumsq(resid_gm), 1e-12)

freeze(rt) p1.resids
freeze(rg) p1.residgraph

freeze(w) p1.wald c(2)=0
!t = p1.@coefs(2) / p1.@stderrs(2)
call nearscalar("@val(w(6, 2))", !t ^ 2, 1e-5)

p1.makemodel(m1)
m1.solve
series gap = (inv_gm_0 - (inv_gm - resid_gm)) / inv_gm
call nearscalar("@max(@abs(gap))", 0, 1e-5)
