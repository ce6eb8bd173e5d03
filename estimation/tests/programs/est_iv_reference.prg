' TSLS, GMM and LIML/K-class of the demand equation of the supply-demand
' fixture: for each method and covariance choice the coefficients and
' standard errors match make_iv_reference.R (AER's ivreg with sandwich for
' two-stage least squares, closed forms for GMM, Windmeijer, LIML, K-class).
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _iv_reference

subroutine checkcase(string %case, string %method, string %opts)
  equation eqi.{%method}({%opts}) q c p y @ y w1 w2
  for !i = 1 to 3
    call within(%case + " coef " + @str(!i), eqi.@coefs(!i), ref_{%case}_coef{!i}, 1e-8)
    call within(%case + " stderr " + @str(!i), eqi.@stderrs(!i), ref_{%case}_se{!i}, 1e-8)
  next
endsub

call checkcase("tsls", "tsls", "")
call checkcase("tslswhite", "tsls", "cov=white")
call checkcase("tslshac", "tsls", "cov=hac, covbw=3")
call checkcase("tslswv", "tsls", "w=v, wtype=ivar, wscale=none")
call checkcase("tslswvwhite", "tsls", "w=v, wtype=ivar, wscale=none, cov=white")
call checkcase("tslsfw", "tsls", "fwgt=f")
call checkcase("gmm2", "gmm", "")
call checkcase("gmm2", "gmm", "instwgt=white, gmmiter=twostep, cov=est")
call checkcase("gmm2upd", "gmm", "cov=updated")
call checkcase("gmmwind", "gmm", "cov=wind")
call checkcase("gmmiter", "gmm", "gmmiter=iterate")
call checkcase("gmm1", "gmm", "gmmiter=onestep")
call checkcase("gmmhac", "gmm", "instwgt=hac, covbw=3")
call checkcase("tsls", "gmm", "instwgt=tsls")
matrix(4, 4) ident = @identity(4)
call checkcase("gmmuser", "gmm", "instwgt=user, instwgtmat=ident")
call checkcase("liml", "liml", "")
call checkcase("limlk", "liml", "covinfo=kclass")
call checkcase("limlbekker", "liml", "covinfo=bekker")
call checkcase("limlhhn", "liml", "covinfo=hhn")
call checkcase("kclass", "liml", "kclass=0.5")
call checkcase("kclassk", "liml", "kclass=0.5, covinfo=kclass")

' The statistics of each method.
equation eqt.tsls q c p y @ y w1 w2
call within("tsls ssr", eqt.@ssr, ref_tsls_ssr, 1e-8)
call within("tsls J", eqt.@jstat, ref_tsls_j, 1e-8)
call within("tsls r2", eqt.@r2, ref_tsls_r2, 1e-8)
call within("tsls F", eqt.@f, ref_tsls_f, 1e-8)
call within("tsls instrument rank", eqt.@instrank, 4, 0)
matrix wt = eqt.@instwgt
for !i = 1 to 4
  for !j = 1 to 4
    call within("tsls @instwgt " + @str(!i) + @str(!j), wt(!i, !j), ref_tsls_w{!i}{!j}, 1e-8)
  next
next
equation eqg.gmm q c p y @ y w1 w2
call within("gmm J", eqg.@jstat, ref_gmm2_j, 1e-8)
call within("gmm Prob(J)", eqg.@jprob, ref_gmm2_pj, 1e-8)
matrix wg = eqg.@instwgt
for !i = 1 to 4
  for !j = 1 to 4
    call within("gmm @instwgt " + @str(!i) + @str(!j), wg(!i, !j), ref_gmm2_w{!i}{!j}, 1e-8)
  next
next
equation eqg1.gmm(gmmiter=onestep) q c p y @ y w1 w2
call within("one-step gmm J", eqg1.@jstat, ref_gmm1_j, 1e-8)
equation eqgh.gmm(instwgt=hac, covbw=3) q c p y @ y w1 w2
call within("HAC gmm J", eqgh.@jstat, ref_gmmhac_j, 1e-8)
equation eqgi.gmm(gmmiter=iterate) q c p y @ y w1 w2
call within("iterated gmm J", eqgi.@jstat, ref_gmmiter_j, 1e-8)
equation eql.liml q c p y @ y w1 w2
call within("LIML K value", eql.@limlk, ref_liml_kappa, 1e-10)
freeze(tabl) eql.output
call celltext(tabl, 21, 1, "LIML min. eigenvalue")
call cellnear(tabl, 21, 2, ref_liml_kappa, 5e-7)
freeze(tabt) eqt.output
call celltext(tabt, 20, 1, "Second-Stage SSR")
call cellnear(tabt, 20, 2, ref_tsls_ssr2, 5e-5)
