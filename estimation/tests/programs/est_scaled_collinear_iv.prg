' The instrumental methods judge their small inverses at a
' unit diagonal: a regressor in units 1e8 times larger is as well posed as
' the original, and gives its coefficient and standard error divided by 1e8
' (the reference is the same equation on the unscaled regressor: a change of
' units scales them exactly), while an exact copy of a regressor is refused
' as "Near singular matrix".
include ../../../lang/tests/programs/_fn_checks
include _ls_small

series z = x1 * x2
series big = 1e8 * x1
series twice = 2 * x1

equation eg.gmm(instwgt=white) y c x1 x2 @ c x1 x2 z
equation egb.gmm(instwgt=white) y c big x2 @ c big x2 z
call within("GMM coefficient in large units", egb.@coefs(2) * 1e8, eg.@coefs(2), 1e-7)
call within("GMM standard error in large units", egb.@stderrs(2) * 1e8, eg.@stderrs(2), 1e-7)
call within("GMM J-statistic in large units", egb.@jstat, eg.@jstat, 1e-7)

equation el.liml y c x1 x2 @ c x1 x2 z
equation elb.liml y c big x2 @ c big x2 z
call within("LIML coefficient in large units", elb.@coefs(2) * 1e8, el.@coefs(2), 1e-7)
call within("LIML standard error in large units", elb.@stderrs(2) * 1e8, el.@stderrs(2), 1e-7)

call fails("equation ec.gmm y c x1 twice @ c x1 x2 z", "Near singular matrix")
call fails("equation ec.liml y c x1 twice @ c x1 x2 z", "Near singular matrix")
