' The weighted ARMA fixture of make_arma_weighted_reference.py (written by it):
' ls(w=w, wtype=ivar, wscale=none) y c x ar(1) ma(1), w = 1 + @trend / 150.
scalar ref_w_coef1 = 1.20990432890515
scalar ref_w_se1 = 0.385411818036011
scalar ref_w_coef2 = 0.393135231299031
scalar ref_w_se2 = 0.0516735371968111
scalar ref_w_coef3 = 0.793614490573961
scalar ref_w_se3 = 0.0594381773207629
scalar ref_w_coef4 = 0.154587149781654
scalar ref_w_se4 = 0.0973330514983253
scalar ref_w_ssr = 153.969572620936
scalar ref_w_n = 149
' wiv: tsls(w=w, wtype=ivar, wscale=none) y c x ar(1) @ c x x(-1) y(-2)
scalar ref_wiv_coef1 = 1.19835409012033
scalar ref_wiv_se1 = 0.375479008844794
scalar ref_wiv_coef2 = 0.38093120791165
scalar ref_wiv_se2 = 0.0567914309411771
scalar ref_wiv_coef3 = 0.814517383418312
scalar ref_wiv_se3 = 0.0542077893073764
scalar ref_wiv_ssr = 156.473022934695
scalar ref_wiv_n = 148
scalar ref_wiv_j = 0.202949101127925
