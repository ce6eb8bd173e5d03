' The GLM reference fits of make_glm_references.py (written by it): the
' data as series and each case's results as scalars and strings.
wfcreate u 30
vector(30) v_x1
v_x1.fill 0.18, 0.722, 0.421, 0.022, 0.082, 0.372, 0.772, -0.59, -0.051, -0.086, 0.121, 0.219, -0.779, 0.9, -0.628, 0.682, -0.45, -0.086, 0.49, 0.912, -0.279, -0.763, -0.028, 0.554, 0.751, -0.057, 0.393, 0.704, 0.665, -0.151
mtos(v_x1, x1)
vector(30) v_x2
v_x2.fill 1.884, 1.4, 0.387, 0.799, 0.638, 0.159, 0.165, 1.239, 0.634, 1.127, 1.659, 1.202, 0.721, 1.812, 0.018, 1.067, 0.149, 1.725, 1.678, 1.268, 1.311, 0.137, 0.108, 0.395, 0.945, 0.809, 0.755, 0.277, 0.553, 0.548
mtos(v_x2, x2)
vector(30) v_yn
v_yn.fill 0.203, 0.406, 0.291, -0.134, 0.181, 1.574, 2.205, 0.574, -0.081, 1.535, 0.224, 0.713, 0.185, 1.137, 0.291, 0.477, 0.22, -0.023, 0.821, 1.167, 0.922, 1.145, 0.498, 0.644, 0.95, 0.618, 0.188, 0.79, 1.656, 0.999
mtos(v_yn, yn)
vector(30) v_yp
v_yp.fill 5.0, 4.0, 2.0, 1.0, 2.0, 1.0, 1.0, 1.0, 2.0, 0.0, 1.0, 2.0, 1.0, 2.0, 1.0, 4.0, 0.0, 0.0, 5.0, 3.0, 1.0, 0.0, 0.0, 2.0, 4.0, 0.0, 0.0, 1.0, 2.0, 1.0
mtos(v_yp, yp)
vector(30) v_yb
v_yb.fill 4.0, 5.0, 8.0, 4.0, 7.0, 6.0, 7.0, 3.0, 3.0, 4.0, 5.0, 4.0, 4.0, 7.0, 4.0, 6.0, 3.0, 3.0, 5.0, 7.0, 4.0, 1.0, 6.0, 5.0, 2.0, 3.0, 4.0, 6.0, 3.0, 3.0
mtos(v_yb, yb)
vector(30) v_yg
v_yg.fill 1.8398, 0.2019, 2.4063, 4.5279, 3.8843, 1.62, 0.9419, 2.3723, 3.6094, 1.519, 3.3747, 0.9884, 0.693, 1.0246, 1.6274, 0.9385, 0.8789, 0.4063, 0.5729, 0.1331, 1.4797, 5.009, 1.3482, 1.4486, 1.096, 1.0564, 0.9952, 1.1174, 0.2254, 0.2691
mtos(v_yg, yg)
vector(30) v_yi
v_yi.fill 1.1034, 1.9344, 2.2101, 1.2992, 1.9047, 1.0174, 0.9487, 0.783, 1.121, 1.0692, 0.7647, 0.8096, 1.4272, 1.581, 2.4649, 1.6075, 1.3701, 1.0902, 1.4093, 1.1834, 0.6937, 2.4757, 0.4596, 0.8898, 1.0203, 0.696, 1.7254, 1.0329, 0.5203, 1.0287
mtos(v_yi, yi)
vector(30) v_ynb
v_ynb.fill 1.0, 4.0, 0.0, 2.0, 2.0, 4.0, 4.0, 3.0, 2.0, 0.0, 0.0, 6.0, 4.0, 3.0, 0.0, 1.0, 1.0, 3.0, 4.0, 6.0, 1.0, 0.0, 5.0, 1.0, 0.0, 0.0, 0.0, 1.0, 1.0, 2.0
mtos(v_ynb, ynb)
vector(30) v_yq
v_yq.fill 0.6869, 0.6328, 0.4695, 0.671, 0.7377, 0.318, 0.7174, 0.4253, 0.4318, 0.3548, 0.6285, 0.5619, 0.4143, 0.7589, 0.2572, 0.5054, 0.2817, 0.3036, 0.769, 0.8638, 0.568, 0.1269, 0.3975, 0.6451, 0.4722, 0.5128, 0.5543, 0.7467, 0.7159, 0.6262
mtos(v_yq, yq)
scalar ref_cases = 14
string ref_name1 = "normal"
string ref_options1 = "family=normal"
string ref_dep1 = "yn"
scalar ref_coef1_1 = 0.8237337975234561
scalar ref_se1_1 = 0.1754238742315763
scalar ref_coef1_2 = 0.46874233907748014
scalar ref_se1_2 = 0.2009815823918802
scalar ref_coef1_3 = -0.26149978543698116
scalar ref_se1_3 = 0.17631397813413652
scalar ref_dev1 = 7.532849369145362
scalar ref_pearson1 = 7.532849369145362
scalar ref_disp1 = 0.2789944210794579
scalar ref_lr1 = 6.421775116228495
scalar ref_quasi1 = 0
string ref_name2 = "poisson"
string ref_options2 = "family=poisson, nodf"
string ref_dep2 = "yp"
scalar ref_coef2_1 = -0.3708057308005208
scalar ref_se2_1 = 0.32530135087362105
scalar ref_coef2_2 = 0.9798992888136324
scalar ref_se2_2 = 0.33999576000064907
scalar ref_coef2_3 = 0.5911847830144137
scalar ref_se2_3 = 0.2586638634331554
scalar ref_dev2 = 25.758042729856978
scalar ref_pearson2 = 19.876353719060116
scalar ref_disp2 = 1.0
scalar ref_lr2 = 17.620529161439354
scalar ref_quasi2 = 0
string ref_name3 = "logit"
string ref_options3 = "family=binomial, n=10, nodf"
string ref_dep3 = "yb"
scalar ref_coef3_1 = -0.19793141949436396
scalar ref_se3_1 = 0.2159397304205637
scalar ref_coef3_2 = 0.8337618569648094
scalar ref_se3_2 = 0.25181334711134895
scalar ref_coef3_3 = -0.1607039307653909
scalar ref_se3_3 = 0.2160145769251526
scalar ref_dev3 = 23.982010329252713
scalar ref_pearson3 = 23.087974927470338
scalar ref_disp3 = 1.0
scalar ref_lr3 = 11.406679829474516
scalar ref_quasi3 = 0
string ref_name4 = "probit"
string ref_options4 = "family=binomial, n=10, link=probit, covinfo=expected, nodf"
string ref_dep4 = "yb"
scalar ref_coef4_1 = -0.12349749155514837
scalar ref_se4_1 = 0.13375279530333076
scalar ref_coef4_2 = 0.5182505992463438
scalar ref_se4_2 = 0.15484934625549876
scalar ref_coef4_3 = -0.0992020115763188
scalar ref_se4_3 = 0.13406335316376736
scalar ref_dev4 = 23.982969325626524
scalar ref_pearson4 = 23.091107757942936
scalar ref_disp4 = 1.0
scalar ref_lr4 = 11.405720833100705
scalar ref_quasi4 = 0
string ref_name5 = "cloglog"
string ref_options5 = "family=binomial, n=10, link=cloglog, covinfo=expected, nodf"
string ref_dep5 = "yb"
scalar ref_coef5_1 = -0.5250766798689523
scalar ref_se5_1 = 0.16119522803721326
scalar ref_coef5_2 = 0.6230070173575994
scalar ref_se5_2 = 0.18905751216015146
scalar ref_coef5_3 = -0.11879866382654417
scalar ref_se5_3 = 0.15971719330389564
scalar ref_dev5 = 24.04102153741873
scalar ref_pearson5 = 23.132814192361487
scalar ref_disp5 = 1.0
scalar ref_lr5 = 11.347668621308472
scalar ref_quasi5 = 0
string ref_name6 = "binlog"
string ref_options6 = "family=binomial, n=10, link=log, covinfo=expected, nodf"
string ref_dep6 = "yb"
scalar ref_coef6_1 = -0.8183784712389778
scalar ref_se6_1 = 0.11570702845265841
scalar ref_coef6_2 = 0.4478026445533966
scalar ref_se6_2 = 0.13698106187716735
scalar ref_coef6_3 = -0.0829397939420382
scalar ref_se6_3 = 0.11196096511438311
scalar ref_dev6 = 24.143802069948496
scalar ref_pearson6 = 23.2167907935097
scalar ref_disp6 = 1.0
scalar ref_lr6 = 11.244888088778712
scalar ref_quasi6 = 0
string ref_name7 = "gamma"
string ref_options7 = "family=gamma"
string ref_dep7 = "yg"
scalar ref_coef7_1 = 0.572227113335704
scalar ref_se7_1 = 0.14790462326825093
scalar ref_coef7_2 = 0.3383551410308136
scalar ref_se7_2 = 0.17233785727407305
scalar ref_coef7_3 = 0.06846966521154965
scalar ref_se7_3 = 0.16278971591049132
scalar ref_dev7 = 17.792880307813228
scalar ref_pearson7 = 15.573882930749294
scalar ref_disp7 = 0.5768104789166405
scalar ref_lr7 = 4.882924096268611
scalar ref_quasi7 = 0
string ref_name8 = "igauss"
string ref_options8 = "family=igauss"
string ref_dep8 = "yi"
scalar ref_coef8_1 = 0.5097777561755662
scalar ref_se8_1 = 0.15855988953061123
scalar ref_coef8_2 = 0.1187238488260458
scalar ref_se8_2 = 0.19034880073505017
scalar ref_coef8_3 = 0.14040922756595778
scalar ref_se8_3 = 0.17873753323623484
scalar ref_dev8 = 4.333550633501023
scalar ref_pearson8 = 3.6161512454999145
scalar ref_disp8 = 0.13393152761110794
scalar ref_lr8 = 1.3280603744601314
scalar ref_quasi8 = 0
string ref_name9 = "negbin"
string ref_options9 = "family=negbin, fparam=0.5, covinfo=expected, nodf"
string ref_dep9 = "ynb"
scalar ref_coef9_1 = 0.46609695508952587
scalar ref_se9_1 = 0.3430601107417496
scalar ref_coef9_2 = 0.30271773143203146
scalar ref_se9_2 = 0.38736258953821934
scalar ref_coef9_3 = 0.20114342979239883
scalar ref_se9_3 = 0.33136316322121245
scalar ref_dev9 = 32.77347722101482
scalar ref_pearson9 = 24.601068170784213
scalar ref_disp9 = 1.0
scalar ref_lr9 = 1.2938720953381662
scalar ref_quasi9 = 0
string ref_name10 = "emean"
string ref_options10 = "family=emean, covinfo=expected"
string ref_dep10 = "yn"
scalar ref_coef10_1 = 0.8065696140993056
scalar ref_se10_1 = 0.1776480986282937
scalar ref_coef10_2 = 0.39542689334743264
scalar ref_se10_2 = 0.1961534698475475
scalar ref_coef10_3 = -0.23121779508186266
scalar ref_se10_3 = 0.1712327944364009
scalar ref_dev10 = 3.5824561520965874
scalar ref_pearson10 = 3.7272059614694237
scalar ref_disp10 = 0.1380446652396083
scalar ref_lr10 = 5.642307577007444
scalar ref_quasi10 = 1
string ref_name11 = "pmean"
string ref_options11 = "family=pmean, fparam=1.5, covinfo=expected"
string ref_dep11 = "yp"
scalar ref_coef11_1 = -0.3945291794188768
scalar ref_se11_1 = 0.2651861343976857
scalar ref_coef11_2 = 0.9873555407237291
scalar ref_se11_2 = 0.29005330099611065
scalar ref_coef11_3 = 0.6109045667154024
scalar ref_se11_3 = 0.23594616287557277
scalar ref_dev11 = 35.552094669744804
scalar ref_pearson11 = 17.035327722661116
scalar ref_disp11 = 0.6309380638022636
scalar ref_lr11 = 22.732950764248677
scalar ref_quasi11 = 1
string ref_name12 = "binsq"
string ref_options12 = "family=binsq, covinfo=expected"
string ref_dep12 = "yq"
scalar ref_coef12_1 = -0.3007471913392596
scalar ref_se12_1 = 0.1839835860274408
scalar ref_coef12_2 = 0.9879348002743941
scalar ref_se12_2 = 0.21078836854961983
scalar ref_coef12_3 = 0.34294982613278785
scalar ref_se12_3 = 0.18491712206207345
scalar ref_dev12 = 8.587661227627807
scalar ref_pearson12 = 8.285906831837954
scalar ref_disp12 = 0.3068854382162205
scalar ref_lr12 = 28.405508763810694
scalar ref_quasi12 = 1
string ref_name13 = "sandwich"
string ref_options13 = "family=poisson, cov=sandwich, nodf"
string ref_dep13 = "yp"
scalar ref_coef13_1 = -0.3708057308005208
scalar ref_se13_1 = 0.25401872635079553
scalar ref_coef13_2 = 0.9798992888136324
scalar ref_se13_2 = 0.2770408730163728
scalar ref_coef13_3 = 0.5911847830144137
scalar ref_se13_3 = 0.24759990244555824
scalar ref_dev13 = 25.758042729856978
scalar ref_pearson13 = 19.876353719060116
scalar ref_disp13 = 1.0
scalar ref_lr13 = 17.620529161439354
scalar ref_quasi13 = 0
string ref_name14 = "opg"
string ref_options14 = "family=poisson, covinfo=opg, nodf"
string ref_dep14 = "yp"
scalar ref_coef14_1 = -0.3708057308005208
scalar ref_se14_1 = 0.44866721054538844
scalar ref_coef14_2 = 0.9798992888136324
scalar ref_se14_2 = 0.4220483974565353
scalar ref_coef14_3 = 0.5911847830144137
scalar ref_se14_3 = 0.31206928859047806
scalar ref_dev14 = 25.758042729856978
scalar ref_pearson14 = 19.876353719060116
scalar ref_disp14 = 1.0
scalar ref_lr14 = 17.620529161439354
scalar ref_quasi14 = 0
