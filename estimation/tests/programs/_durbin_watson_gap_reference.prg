' Least squares of cons on c and gdp with a gap in 1959, by statsmodels
' (data/make_durbin_watson_gap_reference.py).
scalar ref_dwgap_c1 = 4.754371409518502
scalar ref_dwgap_c2 = 0.8014795256415895
scalar ref_dwgap_ssr = 408.96818295477715
scalar ref_dwgap_n = 60
scalar ref_dwgap_dw = 2.4467112314551955
scalar ref_dwgap_dw_across = 2.444293327525508
scalar ref_dwgap_dw2 = 1.1985319694861785
