' Nonlinear two-stage least squares and two-step GMM of the demand equation
' of iv.csv with an exponent on income, written by
' ../data/make_nonlinear_iv_reference.py; include _iv_reference first.
scalar ref_nltsls_coef1 = 12.095692889918887
scalar ref_nltsls_se1 = 1.3931541506142475
scalar ref_nltsls_coef2 = -1.0850534488706598
scalar ref_nltsls_se2 = 0.19986733176620156
scalar ref_nltsls_coef3 = 0.021144720273539648
scalar ref_nltsls_se3 = 0.09212852635291767
scalar ref_nltsls_coef4 = 2.6128917970227077
scalar ref_nltsls_se4 = 2.195168526060866
scalar ref_nltsls_ssr = 31.366294296419756
scalar ref_nltsls_j = 0.010639826320193144
scalar ref_nltslswhite_coef1 = 12.095692889918887
scalar ref_nltslswhite_se1 = 1.376141327008137
scalar ref_nltslswhite_coef2 = -1.0850534488706598
scalar ref_nltslswhite_se2 = 0.18467964282318597
scalar ref_nltslswhite_coef3 = 0.021144720273539648
scalar ref_nltslswhite_se3 = 0.07775963868963845
scalar ref_nltslswhite_coef4 = 2.6128917970227077
scalar ref_nltslswhite_se4 = 1.845858769868969
scalar ref_nltslswhite_j = 0.010639826320193144
scalar ref_nlgmm_coef1 = 12.116856214263187
scalar ref_nlgmm_se1 = 1.3612495361620909
scalar ref_nlgmm_coef2 = -1.089887907917218
scalar ref_nlgmm_se2 = 0.17436130073839426
scalar ref_nlgmm_coef3 = 0.02228487385141472
scalar ref_nlgmm_se3 = 0.08091567554939019
scalar ref_nlgmm_coef4 = 2.5840052454621474
scalar ref_nlgmm_se4 = 1.8134795130305037
scalar ref_nlgmm_j = 0.007009311658062593
