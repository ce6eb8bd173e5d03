' The two-stage ARMA fixture of make_arma_tsls_reference.py (written by it):
' tsls y c x ar(1) @ c x x(-1) y(-1) over the ARMA fixture.
scalar ref_iv_coef1 = 1.10727085306006
scalar ref_iv_se1 = 0.448973629436456
scalar ref_iv_coef2 = 0.385778086445123
scalar ref_iv_se2 = 0.0581694975729265
scalar ref_iv_coef3 = 0.840561735981906
scalar ref_iv_se3 = 0.0449397765860099
scalar ref_iv_ssr = 109.951139487327
scalar ref_iv_n = 148
scalar ref_iv_j = 0.374582112381421
