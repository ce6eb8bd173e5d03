' The instrumental-variable fixture of make_iv_reference.R (written by
' it): the data of iv.csv as series, and the reference values as scalars.
wfcreate u 40
vector(40) v_q
v_q.fill 6.528, 8.135, 7.122, 6.008, 8.949, 7.063, 6.972, 8.33, 7.638, 6.8, 6.654, 6.151, 10.598, 6.643, 6.762, 7.577, 6.711, 8.61, 8.662, 7.714, 7.6, 6.509, 9.406, 5.763, 6.762, 3.238, 8.482, 8.783, 6.342, 8.368, 6.135, 7.545, 7.247, 6.962, 7.09, 7.733, 6.728, 4.918, 6.401, 8.241
mtos(v_q, q)
vector(40) v_p
v_p.fill 6.861, 5.257, 4.787, 5.58, 4.418, 6.983, 5.444, 6.635, 5.654, 5.556, 5.585, 4.854, 4.493, 6.264, 5.643, 6.384, 6.769, 5.379, 3.985, 4.955, 6.747, 7.124, 4.259, 6.73, 5.556, 8.274, 5.808, 6.154, 5.863, 5.714, 5.079, 4.532, 6.749, 6.223, 5.538, 5.398, 3.726, 6.956, 6.155, 3.992
mtos(v_p, p)
vector(40) v_y
v_y.fill 4.502, 5.36, 3.721, 3.935, 5.335, 6.574, 3.793, 6.209, 4.944, 5.663, 3.06, 4.069, 6.081, 4.623, 4.454, 4.75, 4.888, 5.099, 5.125, 5.786, 6.41, 5.436, 3.307, 3.329, 4.902, 3.835, 5.608, 5.782, 5.267, 4.06, 4.207, 2.9, 5.582, 4.914, 4.385, 3.319, 3.17, 6.077, 4.983, 3.746
mtos(v_y, y)
vector(40) v_w1
v_w1.fill 0.312, -0.486, 0.044, -0.248, -1.19, 2.566, -0.103, -0.04, -0.897, -0.08, -0.296, 0.128, -1.124, -0.755, 0.918, -0.8, 2.375, -1.121, -1.654, -1.326, -0.52, 1.924, -1.408, -0.988, 0.028, 3.765, -0.823, 0.057, 0.361, 0.895, -0.525, -1.21, 0.749, 0.288, -0.534, 1.505, -0.943, 0.512, -0.279, -0.96
mtos(v_w1, w1)
vector(40) v_w2
v_w2.fill 0.656, -0.276, -0.645, -0.641, 0.013, -0.005, -0.223, 1.371, 0.379, -0.024, -0.229, -0.462, -1.186, -0.364, -0.358, -0.186, 0.742, -1.046, -1.481, -1.771, -1.155, 0.77, -0.044, 0.334, 0.103, 0.946, 0.087, -0.261, -0.368, -2.224, -0.116, 0.492, 1.891, 0.358, -0.167, -0.5, -1.341, 1.725, 0.495, -1.705
mtos(v_w2, w2)
vector(40) v_v
v_v.fill 2.103, 2.694, 1.845, 0.555, 2.294, 0.883, 1.305, 2.003, 1.593, 2.598, 2.646, 1.684, 1.552, 1.404, 2.812, 0.52, 2.761, 0.833, 0.678, 1.018, 2.465, 1.294, 2.101, 2.331, 2.002, 2.867, 0.907, 1.684, 2.114, 2.598, 2.006, 2.54, 2.721, 2.526, 1.327, 1.638, 2.321, 2.241, 0.536, 1.389
mtos(v_v, v)
vector(40) v_f
v_f.fill 1, 1, 3, 2, 1, 3, 1, 1, 2, 2, 3, 1, 2, 2, 2, 1, 3, 1, 3, 2, 1, 3, 3, 1, 1, 3, 2, 2, 2, 3, 3, 3, 1, 3, 3, 1, 1, 2, 1, 3
mtos(v_f, f)
scalar ref_tsls_coef1 = 10.220351119686041
scalar ref_tsls_coef2 = -1.0833802132737869
scalar ref_tsls_coef3 = 0.67733440875531459
scalar ref_tsls_se1 = 1.083308525042681
scalar ref_tsls_se2 = 0.19910548590189017
scalar ref_tsls_se3 = 0.16372966594591679
scalar ref_tsls_ssr = 31.852634371484552
scalar ref_tsls_ssr2 = 35.01718454964427
scalar ref_tsls_j = 0.0091143673001914498
scalar ref_tsls_pj = 0.92394215686181158
scalar ref_tsls_f = 15.369849939493458
scalar ref_tsls_r2 = 0.50315309668523445
scalar ref_tslswhite_coef1 = 10.220351119686041
scalar ref_tslswhite_coef2 = -1.0833802132737869
scalar ref_tslswhite_coef3 = 0.67733440875531459
scalar ref_tslswhite_se1 = 1.1730940843012438
scalar ref_tslswhite_se2 = 0.18014965026980759
scalar ref_tslswhite_se3 = 0.16111010154242003
scalar ref_tslshac_coef1 = 10.220351119686041
scalar ref_tslshac_coef2 = -1.0833802132737869
scalar ref_tslshac_coef3 = 0.67733440875531459
scalar ref_tslshac_se1 = 0.87175728005475905
scalar ref_tslshac_se2 = 0.16787232047679343
scalar ref_tslshac_se3 = 0.14808348457955786
scalar ref_tslswv_coef1 = 10.560983095251812
scalar ref_tslswv_coef2 = -1.1258269110345556
scalar ref_tslswv_coef3 = 0.65627578811078224
scalar ref_tslswv_se1 = 1.0761365897874062
scalar ref_tslswv_se2 = 0.19373926840713349
scalar ref_tslswv_se3 = 0.16155794945917146
scalar ref_tslswvwhite_coef1 = 10.560983095251812
scalar ref_tslswvwhite_coef2 = -1.1258269110345556
scalar ref_tslswvwhite_coef3 = 0.65627578811078224
scalar ref_tslswvwhite_se1 = 1.3049322748371002
scalar ref_tslswvwhite_se2 = 0.17638547192530735
scalar ref_tslswvwhite_se3 = 0.15751534984126583
scalar ref_tslsfw_coef1 = 10.692578831131394
scalar ref_tslsfw_coef2 = -1.1126750972257746
scalar ref_tslsfw_coef3 = 0.61050346436909175
scalar ref_tslsfw_se1 = 0.67087982611807173
scalar ref_tslsfw_se2 = 0.118217304327633
scalar ref_tslsfw_se3 = 0.11001035359960393
scalar ref_tsls_w11 = 1.3280543786243693
scalar ref_tsls_w12 = -0.025546271804683923
scalar ref_tsls_w13 = -0.2353618065387991
scalar ref_tsls_w14 = -6.320319821812638
scalar ref_tsls_w21 = -0.025546271804683919
scalar ref_tsls_w22 = 1.1028907637444161
scalar ref_tsls_w23 = -0.55651747518896721
scalar ref_tsls_w24 = 0.083480658751161757
scalar ref_tsls_w31 = -0.23536180653879918
scalar ref_tsls_w32 = -0.55651747518896721
scalar ref_tsls_w33 = 1.9175009013391855
scalar ref_tsls_w34 = 1.3945715889071699
scalar ref_tsls_w41 = -6.3203198218126388
scalar ref_tsls_w42 = 0.083480658751161813
scalar ref_tsls_w43 = 1.3945715889071699
scalar ref_tsls_w44 = 31.376934914155836
scalar ref_gmm2_coef1 = 10.25739494119548
scalar ref_gmm2_coef2 = -1.0878426838457385
scalar ref_gmm2_coef3 = 0.67497733452906039
scalar ref_gmm2_se1 = 1.0691840978509952
scalar ref_gmm2_se2 = 0.17050728655945702
scalar ref_gmm2_se3 = 0.15815542664676507
scalar ref_gmm2_j = 0.0063671202753784895
scalar ref_gmm2_pj = 0.93640090783342989
scalar ref_gmm2_w11 = 1.3735330048162597
scalar ref_gmm2_w12 = 0.039545294581802497
scalar ref_gmm2_w13 = -0.59703807942180065
scalar ref_gmm2_w14 = -6.6156278083552351
scalar ref_gmm2_w21 = 0.039545294581802878
scalar ref_gmm2_w22 = 1.5154271990909018
scalar ref_gmm2_w23 = -0.33539655744076369
scalar ref_gmm2_w24 = -0.075695288163790883
scalar ref_gmm2_w31 = -0.59703807942180043
scalar ref_gmm2_w32 = -0.33539655744076358
scalar ref_gmm2_w33 = 1.3622214971220599
scalar ref_gmm2_w34 = 3.1210338450163766
scalar ref_gmm2_w41 = -6.6156278083552333
scalar ref_gmm2_w42 = -0.075695288163788968
scalar ref_gmm2_w43 = 3.1210338450163779
scalar ref_gmm2_w44 = 33.198808607123553
scalar ref_gmm2upd_coef1 = 10.25739494119548
scalar ref_gmm2upd_coef2 = -1.0878426838457385
scalar ref_gmm2upd_coef3 = 0.67497733452906039
scalar ref_gmm2upd_se1 = 1.0686665418166137
scalar ref_gmm2upd_se2 = 0.17022968483030287
scalar ref_gmm2upd_se3 = 0.15803015983435281
scalar ref_gmmwind_coef1 = 10.25739494119548
scalar ref_gmmwind_coef2 = -1.0878426838457385
scalar ref_gmmwind_coef3 = 0.67497733452906039
scalar ref_gmmwind_se1 = 1.0789039783481067
scalar ref_gmmwind_se2 = 0.17195266301996953
scalar ref_gmmwind_se3 = 0.15892441728162368
scalar ref_gmm1_coef1 = 10.220351119685557
scalar ref_gmm1_coef2 = -1.0833802132737054
scalar ref_gmm1_coef3 = 0.67733440875531759
scalar ref_gmm1_se1 = 1.1730940843012243
scalar ref_gmm1_se2 = 0.18014965026981075
scalar ref_gmm1_se3 = 0.1611101015424227
scalar ref_gmm1_j = 0.0076868839264643551
scalar ref_gmmhac_coef1 = 10.232732351103637
scalar ref_gmmhac_coef2 = -1.0851249618395951
scalar ref_gmmhac_coef3 = 0.67605613832130673
scalar ref_gmmhac_se1 = 0.85703211779816246
scalar ref_gmmhac_se2 = 0.16635983236063173
scalar ref_gmmhac_se3 = 0.14716444731559578
scalar ref_gmmhac_j = 0.0065100416925649163
scalar ref_gmmiter_coef1 = 10.257709421265155
scalar ref_gmmiter_coef2 = -1.0878880547282086
scalar ref_gmmiter_coef3 = 0.67496894103846328
scalar ref_gmmiter_se1 = 1.0686587096347584
scalar ref_gmmiter_se2 = 0.1702286614016007
scalar ref_gmmiter_se3 = 0.15803012210473374
scalar ref_gmmiter_j = 0.0063869150829485629
scalar ref_gmmuser_coef1 = 10.149406996612985
scalar ref_gmmuser_coef2 = -1.0893637899077315
scalar ref_gmmuser_coef3 = 0.69873301180630554
scalar ref_gmmuser_se1 = 1.7718553785294722
scalar ref_gmmuser_se2 = 0.17062645355159728
scalar ref_gmmuser_se3 = 0.3487743256217869
scalar ref_gmmuser_j = 0.0034846358603843395
scalar ref_liml_coef1 = 10.220590132047983
scalar ref_liml_coef2 = -1.083438900768066
scalar ref_liml_coef3 = 0.67735462098392207
scalar ref_liml_se1 = 1.0833196867767734
scalar ref_liml_se2 = 0.19910753736039613
scalar ref_liml_se3 = 0.16373135291408292
scalar ref_liml_kappa = 1.00022790876683
scalar ref_limlk_coef1 = 10.220590132047983
scalar ref_limlk_coef2 = -1.083438900768066
scalar ref_limlk_coef3 = 0.67735462098392207
scalar ref_limlk_se1 = 1.0833611548605147
scalar ref_limlk_se2 = 0.19912114011257295
scalar ref_limlk_se3 = 0.16373331506378128
scalar ref_limlbekker_coef1 = 10.220590132047983
scalar ref_limlbekker_coef2 = -1.083438900768066
scalar ref_limlbekker_coef3 = 0.67735462098392207
scalar ref_limlbekker_se1 = 1.0833995076920591
scalar ref_limlbekker_se2 = 0.1991337206066556
scalar ref_limlbekker_se3 = 0.16373512985468622
scalar ref_limlhhn_coef1 = 10.220590132047983
scalar ref_limlhhn_coef2 = -1.083438900768066
scalar ref_limlhhn_coef3 = 0.67735462098392207
scalar ref_limlhhn_se1 = 1.0816022356930852
scalar ref_limlhhn_se2 = 0.19856748761135931
scalar ref_limlhhn_se3 = 0.16366206351382787
scalar ref_kclass_coef1 = 9.816969518655922
scalar ref_kclass_coef2 = -0.98433322167659432
scalar ref_kclass_coef3 = 0.64322219350384446
scalar ref_kclass_se1 = 1.0701891780849502
scalar ref_kclass_se2 = 0.19669423011431733
scalar ref_kclass_se3 = 0.16174682703607648
scalar ref_kclassk_coef1 = 9.816969518655922
scalar ref_kclassk_coef2 = -0.98433322167659432
scalar ref_kclassk_coef3 = 0.64322219350384446
scalar ref_kclassk_se1 = 0.99865993095700412
scalar ref_kclassk_se2 = 0.17253001657901748
scalar ref_kclassk_se3 = 0.15844165214013903
scalar ref_exact_coef1 = 10.258473635748256
scalar ref_exact_coef2 = -1.0927408794976161
scalar ref_exact_coef3 = 0.68055826296809863
