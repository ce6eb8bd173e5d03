' Written by estimation/tests/data/make_panel_nls.py: the within regression
' reparametrised, and Gauss-Newton on the dense pooled power model.
scalar ref_nls_f_b1 = -58.7439393969252
scalar ref_nls_f_b2 = 0.110123804120719
scalar ref_nls_f_se2 = 0.0118566942140438
scalar ref_nls_f_b3 = 2.81560688695646
scalar ref_nls_f_se3 = 0.390775182146531
scalar ref_nls_f_ssr = 523478.147386252
scalar ref_nls_ff_b1 = -80.163795245544
scalar ref_nls_ff_b2 = 0.117715855082607
scalar ref_nls_ff_se2 = 0.0137512830036482
scalar ref_nls_ff_b3 = 3.04051032736636
scalar ref_nls_ff_se3 = 0.450334840587595
scalar ref_nls_ff_ssr = 452147.070378938
scalar ref_nls_p_b1 = -23.0115214046898
scalar ref_nls_p_se1 = 13.2380815030258
scalar ref_nls_p_b2 = 0.0225304678557456
scalar ref_nls_p_se2 = 0.0209873054426439
scalar ref_nls_p_b3 = 1.19448660432352
scalar ref_nls_p_se3 = 0.110429876682841
scalar ref_nls_p_b4 = 0.221047174877665
scalar ref_nls_p_se4 = 0.0259245436956983
scalar ref_nls_p_ssr = 1727610.33135576
