' The covariance view saves its statistics as symmetric matrices named by
' OUT= and the statistic; the values against R (make_covariance_reference.R).
include ../../../data/tests/programs/_view_checks
include _covariance_data

g.cov(out=r) cov corr
call same("rcov(2,1)", rcov(2,1), 4.9953703703703702)
call same("rcov(3,3)", rcov(3,3), 2.4958024691358021)
call same("rcorr(3,1)", rcorr(3,1), -0.72965272132572145)
' Frequency weights act as repeated rows; d.f. correction divides by n - 1.
g.cov(wgt=w, wgtmethod=freq, df, out=f) cov corr stat
call same("fcov(2,1)", fcov(2,1), 5.1744444444444442 * 15 / 14)
call same("ftstat(2,1)", ftstat(2,1), 5.3259979828234512)
' Partial correlation given z: that of the regression residuals.
gxy.cov(out=p) corr @partial z
call same("pcorr(2,1)", pcorr(2,1), 0.66274882974260929)
' Rank and Kendall families.
g.cov(out=k) rcorr rprob
call same("kcorr(2,1)", kcorr(2,1), 0.80169490019822731)
g.cov(out=t) taub taua taucd tauprob
call same("ttaub(2,1)", ttaub(2,1), 0.66673669100031574)
call same("ttaua(2,1)", ttaua(2,1), 0.63888888888888884)
call same("tconc(2,1)", tconc(2,1), 28)
call same("tdisc(2,1)", tdisc(2,1), 5)
call same("tprob(2,1)", tprob(2,1), 0.019739241016576033)
