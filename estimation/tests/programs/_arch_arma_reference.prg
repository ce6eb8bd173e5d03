' The ARCH fixture with ARMA means, by make_arch_arma_reference.py.
' ar: arch(1,1) y c x ar(1)
scalar ref_ar_logl = -426.80961402555874
scalar ref_ar_k = 6
scalar ref_ar_coef1 = 1.0043309376913552
scalar ref_ar_se1 = 0.05903778349311004
scalar ref_ar_coef2 = 0.4477022218593202
scalar ref_ar_se2 = 0.043596273821562954
scalar ref_ar_coef3 = 0.11066692152594575
scalar ref_ar_se3 = 0.07198222648087932
scalar ref_ar_coef4 = 0.1270281641388121
scalar ref_ar_se4 = 0.0384911450647249
scalar ref_ar_coef5 = 0.34901202198053066
scalar ref_ar_se5 = 0.06137895449980259
scalar ref_ar_coef6 = 0.5956718965097159
scalar ref_ar_se6 = 0.06217624941675906
' arma: arch(1,1) y c x ar(1) ma(1)
scalar ref_arma_logl = -422.7320377491262
scalar ref_arma_k = 7
scalar ref_arma_coef1 = 1.000185486756491
scalar ref_arma_se1 = 0.08811678486217292
scalar ref_arma_coef2 = 0.43758467594226147
scalar ref_arma_se2 = 0.0433407257231653
scalar ref_arma_coef3 = 0.8357603385397565
scalar ref_arma_se3 = 0.09586867592545341
scalar ref_arma_coef4 = -0.733775341999421
scalar ref_arma_se4 = 0.13605753543237936
scalar ref_arma_coef5 = 0.13282794328167363
scalar ref_arma_se5 = 0.04626196031191098
scalar ref_arma_coef6 = 0.36325168222618653
scalar ref_arma_se6 = 0.06316009018138534
scalar ref_arma_coef7 = 0.5760114327601091
scalar ref_arma_se7 = 0.07339815144317853
