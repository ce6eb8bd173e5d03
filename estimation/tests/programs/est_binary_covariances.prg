' The covariance choices of a logit equation: G scales the covariance by
' the Pearson statistic over n - k; BHHH iterations (B) reach the same
' estimates with outer-product standard errors, and with H as well the
' sandwich takes the inverted Hessian as its bread, giving the reference
' QML standard errors of make_discrete_references.py.
include ../../../lang/tests/programs/_fn_checks
include _discrete_reference

equation e.logit(c=1e-12) yb c x1 x2
equation g.logit(g, c=1e-12) yb c x1 x2
e.forecast p
series pearson = (yb - p) ^ 2 / (p * (1 - p))
!phi = @sum(pearson) / (40 - 3)
for !j = 1 to 3
  call within("GLM s.e. " + @str(!j), g.@stderrs(!j), e.@stderrs(!j) * sqr(!phi), 1e-9)
next
equation b.logit(b, c=1e-12) yb c x1 x2
equation bh.logit(b, h, c=1e-12) yb c x1 x2
for !j = 1 to 3
  call within("BHHH coef " + @str(!j), b.@coefs(!j), ref_coef1_{!j}, 1e-6)
  call within("BHHH and QML s.e. " + @str(!j), bh.@stderrs(!j), ref_qse1_{!j}, 1e-6)
next
