' The added- and dropped-regressor, orthogonality and endogeneity
' tests, the instrument summary and the breakpoint test of instrumental-
' variable equations, written by make_iv_tests_reference.R.
scalar ref_drop_tsls_dj = 18.501621524864632
scalar ref_drop_tsls_pdj = 1.6975980930729394e-05
scalar ref_drop_tsls_f = 17.113999910499786
scalar ref_drop_tsls_pf = 0.00019447792992665643
scalar ref_add_tsls_dj = 0.0092273242589325996
scalar ref_add_tsls_pdj = 0.92347374378666069
scalar ref_add_tsls_f = 0.0083045918330393407
scalar ref_add_tsls_pf = 0.92789485552497419
scalar ref_dropex_tsls_dj = 17.796802323321849
scalar ref_dropex_tsls_pdj = 2.4579598723987939e-05
scalar ref_dropex_tsls_f = 16.462042149072708
scalar ref_drop_gmm_dj = 51.239739088555091
scalar ref_drop_gmm_pdj = 7.4719168425159179e-12
scalar ref_orthog_tsls_dj = 0.0021959842125672552
scalar ref_orthog_tsls_pdj = 0.96262374871761924
scalar ref_orthog_gmm_dj = 0.0015705161202596287
scalar ref_orthog_gmm_pdj = 0.96838831869795006
scalar ref_sargan = 0.0091143673001914394
scalar ref_endog_tsls_dj = 1.9402248933692621
scalar ref_endog_tsls_pdj = 0.16364411761511624
scalar ref_endog_gmm_dj = 3.353592590937569
scalar ref_endog_gmm_pdj = 0.067058510651114331
scalar ref_cond_z = 25.172685249300155
scalar ref_first_r2 = 0.66920347386076651
scalar ref_first_f = 24.276076233488485
scalar ref_first_pf = 9.1074621248011646e-09
scalar ref_break_tsls_wald = 1.8114668773315776
scalar ref_break_tsls_pwald = 0.61244279959143388
scalar ref_break_white_wald = 1.7147735995374127
scalar ref_break_white_pwald = 0.63365429661810935
scalar ref_break_two_wald = 3.8962395252400066
scalar ref_break_two_pwald = 0.69071567890515806
scalar ref_break_gmm_wald = 1.4462421323971011
scalar ref_break_gmm_pwald = 0.69473200595416706
