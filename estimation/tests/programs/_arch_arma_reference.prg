' The ARCH fixture with an AR(1) mean, by make_arch_arma_reference.py:
' arch(1,1) y c x ar(1).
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
