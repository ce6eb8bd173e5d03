' The least-squares fixture of make_ls_reference.R (written by it): the
' data of ls_small.csv as series, and R's results as scalars.
wfcreate u 25
vector(25) v_y
v_y.fill 11.55, 11.998, 4.682, 12.143, 6.931, 19.39, 4.154, 8.851, 13.555, 14.488, 8.872, 15.996, 20.789, 2.518, 7.998, 9.831, 10.6, 5.501, 13.676, 10.127, 19.634, 16.947, 13.977, 16.981, 5.399
mtos(v_y, y)
vector(25) v_x1
v_x1.fill 8.505, 11.08, 6.164, 6.804, 11.006, 14.721, 6.379, 13.627, 9.833, 11.988, 4.179, 7.208, 13.243, 8.869, 8.363, 9.25, 9.664, 10.298, 10.375, 12.358, 14.231, 11.308, 4.921, 4.986, 9.707
mtos(v_x1, x1)
vector(25) v_x2
v_x2.fill -3.78, 0.03, 2.285, -3.717, 2.829, -3.487, 1.053, 3.239, -3.263, -1.292, -2.86, -3.398, -4.821, 4.576, 2.198, -0.264, -0.344, 4.149, -2.308, 1.334, -4.536, -1.337, -4.664, -4.666, 3.592
mtos(v_x2, x2)
scalar ref_coef1 = 2.9501700191835898
scalar ref_coef2 = 0.77231249569456795
scalar ref_coef3 = -1.44968733868995
scalar ref_se1 = 1.1579697250632699
scalar ref_se2 = 0.114776631890102
scalar ref_se3 = 0.10875081702974999
scalar ref_stat0 = 0.90370399024595705
scalar ref_stat1 = 11.463520000000001
scalar ref_stat2 = 0.89494980754104403
scalar ref_stat3 = 5.10782294720559
scalar ref_stat4 = 1.65551934941555
scalar ref_stat5 = 3.9582732266904901
scalar ref_stat6 = 60.296374958364503
scalar ref_stat7 = 4.1045383256746799
scalar ref_stat8 = -46.478415333631098
scalar ref_stat9 = 3.99884094890339
scalar ref_stat10 = 103.23110914041
scalar ref_stat11 = 2.0312988650869501
scalar ref_stat12 = 6.60223846696869e-12
scalar ref_stat15 = 3
scalar ref_stat16 = 25
