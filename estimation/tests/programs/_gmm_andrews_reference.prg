' The two-step GMM with Andrews' bandwidth of make_gmm_andrews_reference.R
' (written by it).
scalar ref_bart_bw = 0.967619846556466
scalar ref_bart_coef1 = 10.2573949411953
scalar ref_bart_coef2 = -1.08784268384571
scalar ref_bart_coef3 = 0.674977334529066
scalar ref_parz_bw = 2.28574510861008
scalar ref_parz_coef1 = 10.2440188083975
scalar ref_parz_coef2 = -1.08674437182906
scalar ref_parz_coef3 = 0.675926038846665
scalar ref_quadspec_bw = 1.13552310936563
scalar ref_quadspec_coef1 = 10.2467789394511
scalar ref_quadspec_coef2 = -1.08705690211622
scalar ref_quadspec_coef3 = 0.675838051597342
