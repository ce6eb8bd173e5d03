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
