' The two-stage ARMA fixture of make_arma_tsls_reference.py (written by it):
' tsls y c x ar(1) @ c x x(-1) y(-2) over the ARMA fixture.
scalar ref_iv_coef1 = 1.10945614080447
scalar ref_iv_se1 = 0.392912504894955
scalar ref_iv_coef2 = 0.386339321284976
scalar ref_iv_se2 = 0.0589004583460374
scalar ref_iv_coef3 = 0.81764879332093
scalar ref_iv_se3 = 0.0542280805415228
scalar ref_iv_ssr = 110.148194718343
scalar ref_iv_n = 148
scalar ref_iv_j = 0.446395227235638
