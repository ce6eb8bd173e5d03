include _cointreg_reference
equation e1.cointreg(kern=bart, bw=5) y x1 x2
freeze(t) e1.output
print t
vector b = e1.@coefs
vector s = e1.@stderrs
scalar l = e1.@lrvar
print b
print s
print l
print ref_b1_1 ref_b1_2 ref_b1_3 ref_se1_1 ref_se1_2 ref_se1_3 ref_lrv1
