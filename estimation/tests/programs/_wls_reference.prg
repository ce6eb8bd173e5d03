' The weighted least-squares fixture of make_wls_reference.R (written by
' it): the data of wls.csv as series, and the reference values as scalars.
wfcreate u 30
vector(30) v_y
v_y.fill 11.616, 11.626, 9.667, 12.519, 12.532, 10.494, 13.35, 6.04, 7.426, -0.315, 18.026, 10.364, 10.435, 8.821, 16.3, 5.526, 16.462, 14.047, 16.85, 9.912, 10.148, 17.348, 12.639, 5.901, 6.016, 16.432, 14.094, 3.659, 9.614, 10.398
mtos(v_y, y)
vector(30) v_x1
v_x1.fill 8.664, 11.756, 13.279, 12.173, 7.981, 5.603, 12.726, 7.719, 14.766, 5.226, 11.094, 11.659, 10.943, 9.941, 13.827, 8.574, 11.077, 4.784, 13.752, 7.095, 9.016, 15.935, 11.344, 11.69, 12.369, 10.347, 9.578, 8.334, 10.263, 13.585
mtos(v_x1, x1)
vector(30) v_x2
v_x2.fill -2.42, 0.062, 2.857, 0.53, -2.383, -2.284, -1.081, 0.28, 4.067, 4.844, -4.654, 0.973, 0.521, 1.099, -2.821, 2.122, -2.231, -4.577, -0.682, -0.302, 0.035, -2.051, -1.228, 3.544, 4.685, -4.892, -2.707, 4.72, 0.996, 1.752
mtos(v_x2, x2)
vector(30) v_v
v_v.fill 1.143, 2.222, 2.78, 0.604, 2.981, 1.377, 0.815, 1.71, 2.016, 1.396, 0.932, 1.492, 1.766, 2.888, 1.65, 2.015, 1.259, 1.588, 1.106, 1.416, 1.489, 2.258, 0.79, 2.373, 1.966, 2.523, 2.894, 0.713, 2.24, 2.914
mtos(v_v, v)
vector(30) v_f
v_f.fill 1, 3, 3, 1, 1, 1, 3, 1, 3, 2, 3, 1, 1, 2, 1, 3, 3, 2, 1, 3, 2, 2, 1, 1, 3, 2, 3, 2, 2, 1
mtos(v_f, f)
scalar ref_white_coef1 = 3.0286458813276176
scalar ref_white_coef2 = 0.74692750297622568
scalar ref_white_coef3 = -1.4117189007854412
scalar ref_white_se1 = 0.75320146223145712
scalar ref_white_se2 = 0.070679162157259959
scalar ref_white_se3 = 0.060672985470161915
scalar ref_white_r2 = 0.94576864176330755
scalar ref_white_ssr = 30.123485139425913
scalar ref_white_se = 1.0562597383189194
scalar ref_white_logl = -42.629771841981729
scalar ref_white0_coef1 = 3.0286458813276176
scalar ref_white0_coef2 = 0.74692750297622568
scalar ref_white0_coef3 = -1.4117189007854412
scalar ref_white0_se1 = 0.71454964728620851
scalar ref_white0_se2 = 0.067052140658796305
scalar ref_white0_se3 = 0.057559447958404092
scalar ref_white0_r2 = 0.94576864176330755
scalar ref_white0_ssr = 30.123485139425913
scalar ref_white0_se = 1.0562597383189194
scalar ref_white0_logl = -42.629771841981729
scalar ref_hac_coef1 = 3.0286458813276176
scalar ref_hac_coef2 = 0.74692750297622568
scalar ref_hac_coef3 = -1.4117189007854412
scalar ref_hac_se1 = 0.53846323583466882
scalar ref_hac_se2 = 0.04677886247740879
scalar ref_hac_se3 = 0.07291603993299349
scalar ref_hac_r2 = 0.94576864176330755
scalar ref_hac_ssr = 30.123485139425913
scalar ref_hac_se = 1.0562597383189194
scalar ref_hac_logl = -42.629771841981729
scalar ref_hacpw_coef1 = 3.0286458813276176
scalar ref_hacpw_coef2 = 0.74692750297622568
scalar ref_hacpw_coef3 = -1.4117189007854412
scalar ref_hacpw_se1 = 0.45244858018147077
scalar ref_hacpw_se2 = 0.034225019690803958
scalar ref_hacpw_se3 = 0.073331175736504231
scalar ref_hacpw_r2 = 0.94576864176330755
scalar ref_hacpw_ssr = 30.123485139425913
scalar ref_hacpw_se = 1.0562597383189194
scalar ref_hacpw_logl = -42.629771841981729
scalar ref_ivar_coef1 = 3.0620287817528409
scalar ref_ivar_coef2 = 0.73522427097849596
scalar ref_ivar_coef3 = -1.4113015581212247
scalar ref_ivar_se1 = 0.71407308243160728
scalar ref_ivar_se2 = 0.065086698054326736
scalar ref_ivar_se3 = 0.064862295247559015
scalar ref_ivar_r2 = 0.95044929098510833
scalar ref_ivar_ssr = 43.343127425531414
scalar ref_ivar_se = 1.2670047418066055
scalar ref_ivar_logl = -40.800548940259773
scalar ref_istdev_coef1 = 3.0620287817528387
scalar ref_istdev_coef2 = 0.73522427097849608
scalar ref_istdev_coef3 = -1.4113015581212243
scalar ref_istdev_se1 = 0.71407308243160716
scalar ref_istdev_se2 = 0.065086698054326736
scalar ref_istdev_se3 = 0.064862295247559029
scalar ref_istdev_r2 = 0.95044929098510833
scalar ref_istdev_ssr = 25.449167865014985
scalar ref_istdev_se = 0.97085620602555389
scalar ref_istdev_logl = -40.80054894025978
scalar ref_ivarwhite_coef1 = 3.0620287817528404
scalar ref_ivarwhite_coef2 = 0.73522427097849608
scalar ref_ivarwhite_coef3 = -1.4113015581212245
scalar ref_ivarwhite_se1 = 0.68368662948146242
scalar ref_ivarwhite_se2 = 0.061604066496297946
scalar ref_ivarwhite_se3 = 0.061273928963480238
scalar ref_ivarwhite_r2 = 0.95044929098510822
scalar ref_ivarwhite_ssr = 24.388435418372399
scalar ref_ivarwhite_se = 0.95040801020700805
scalar ref_ivarwhite_logl = -40.80054894025978
scalar ref_fwgt_coef1 = 3.4991998724772548
scalar ref_fwgt_coef2 = 0.70974511501451165
scalar ref_fwgt_coef3 = -1.4231548437161243
scalar ref_fwgt_se1 = 0.50424112506232222
scalar ref_fwgt_se2 = 0.046216017825107363
scalar ref_fwgt_se3 = 0.043083510818392394
scalar ref_fwgt_r2 = 0.95676656052099829
scalar ref_fwgt_ssr = 49.883385394605256
scalar ref_fwgt_se = 0.95235006354715879
scalar ref_fwgt_logl = -77.926539309455165
scalar ref_ivar_ussr = 30.395269123878066
scalar ref_ivar_ur2 = 0.94527934862356633
scalar ref_ivar_wmean = 10.836922724885587
scalar ref_istdev_wscale = 0.76626090967996108
