' The binary and count reference fits of make_discrete_references.py
' (written by it): the data as series and each case's results as scalars.
wfcreate u 40
vector(40) v_x1
v_x1.fill 0.18, 0.722, 0.421, 0.022, 0.082, 0.372, 0.772, -0.59, -0.051, -0.086, 0.121, 0.219, -0.779, 0.9, -0.628, 0.682, -0.45, -0.086, 0.49, 0.912, -0.279, -0.763, -0.028, 0.554, 0.751, -0.057, 0.393, 0.704, 0.665, -0.151, 0.884, 0.4, -0.613, -0.201, -0.362, -0.841, -0.835, 0.239, -0.366, 0.127
mtos(v_x1, x1)
delete v_x1
vector(40) v_x2
v_x2.fill 1.659, 1.202, 0.721, 1.812, 0.018, 1.067, 0.149, 1.725, 1.678, 1.268, 1.311, 0.137, 0.108, 0.395, 0.945, 0.809, 0.755, 0.277, 0.553, 0.548, 1.328, 1.083, 1.269, 1.893, 0.816, 1.44, 0.086, 1.607, 0.741, 1.917, 1.034, 0.415, 0.735, 0.352, 1.302, 1.183, 1.234, 1.226, 0.271, 0.058
mtos(v_x2, x2)
delete v_x2
vector(40) v_yb
v_yb.fill 1.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 1.0
mtos(v_yb, yb)
delete v_yb
vector(40) v_yp
v_yp.fill 1.0, 2.0, 2.0, 3.0, 1.0, 0.0, 3.0, 1.0, 0.0, 2.0, 2.0, 2.0, 3.0, 3.0, 1.0, 2.0, 0.0, 0.0, 4.0, 7.0, 3.0, 1.0, 1.0, 1.0, 4.0, 1.0, 2.0, 2.0, 1.0, 2.0, 1.0, 0.0, 0.0, 2.0, 2.0, 2.0, 1.0, 1.0, 1.0, 2.0
mtos(v_yp, yp)
delete v_yp
vector(40) v_yn
v_yn.fill 0.0, 0.0, 0.0, 6.0, 0.0, 3.0, 6.0, 0.0, 6.0, 3.0, 0.0, 0.0, 0.0, 7.0, 0.0, 3.0, 0.0, 0.0, 0.0, 0.0, 3.0, 1.0, 3.0, 2.0, 2.0, 5.0, 1.0, 1.0, 1.0, 0.0, 4.0, 1.0, 0.0, 1.0, 8.0, 0.0, 0.0, 0.0, 0.0, 3.0
mtos(v_yn, yn)
delete v_yn
vector(40) v_yc
v_yc.fill 1.2065, 2.134, 0.1369, 0.0, 1.9315, 0.0, 1.4212, 0.0, 1.1337, 0.6233, 0.0, 1.373, 0.7406, 2.105, 0.0, 0.7407, 0.0, 0.3404, 0.0, 2.0298, 0.0, 0.0, 1.2297, 0.6436, 0.6041, 0.0, 1.2139, 0.9042, 0.6386, 0.0, 0.0, 2.144, 0.0, 0.0, 0.5731, 0.0, 0.0, 0.3271, 0.0, 0.7415
mtos(v_yc, yc)
delete v_yc
vector(40) v_yd
v_yd.fill 1.3074, 1.3106, 0.0, 0.1324, 0.3096, 0.7219, 0.5251, 0.0, 0.0, 0.0, 0.9754, 0.0, 0.0, 1.4327, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.8587, 0.5092, 0.5711, 1.0804, 0.2344, 0.8028, 0.0, 0.4956, 1.4493, 0.1425, 0.3649, 0.0, 0.0, 0.0, 1.7149, 0.6279, 0.3826
mtos(v_yd, yd)
delete v_yd
vector(40) v_yev
v_yev.fill 0.213, -1.7056, -0.7634, -2.1592, -0.1955, 0.6673, -0.8185, -1.2016, -1.045, -0.5063, -0.1585, -1.5173, -0.8884, 1.5, -1.3512, -1.9603, -0.3348, 0.4718, 1.2455, 1.2844, -0.6265, -1.1544, -0.9614, 0.5281, 1.5, 0.6645, 0.4611, 0.4218, 0.6142, -2.5197, -1.7252, -2.027, -0.4223, -0.6506, 0.1771, -1.1153, -1.7537, 0.6602, -2.1905, 0.8924
mtos(v_yev, yev)
delete v_yev
vector(40) v_yo
v_yo.fill 1.0, 1.0, 3.0, 1.0, 7.0, 1.0, 7.0, 1.0, 1.0, 1.0, 1.0, 7.0, 3.0, 3.0, 1.0, 1.0, 1.0, 7.0, 7.0, 7.0, 1.0, 1.0, 1.0, 1.0, 3.0, 1.0, 3.0, 1.0, 3.0, 1.0, 1.0, 3.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 3.0, 1.0
mtos(v_yo, yo)
delete v_yo
scalar ref_cases = 14
string ref_command1 = "logit"
string ref_dep1 = "yb"
string ref_options1 = ""
scalar ref_obs1 = 40
scalar ref_coef1_1 = 1.0260945867127886
scalar ref_se1_1 = 0.6820900608436256
scalar ref_qse1_1 = 0.6530756017463928
scalar ref_coef1_2 = 0.3739621290419835
scalar ref_se1_2 = 0.6516871261265011
scalar ref_qse1_2 = 0.6556883804039647
scalar ref_coef1_3 = -1.3915168078204532
scalar ref_se1_3 = 0.6526286097820615
scalar ref_qse1_3 = 0.640174825513801
scalar ref_logl1 = -24.554801284964917
scalar ref_l01 = -27.525552548543537
string ref_command2 = "probit"
string ref_dep2 = "yb"
string ref_options2 = ""
scalar ref_obs2 = 40
scalar ref_coef2_1 = 0.6332259083973234
scalar ref_se2_1 = 0.4156107378166955
scalar ref_qse2_1 = 0.4011505494251467
scalar ref_coef2_2 = 0.22191880219464927
scalar ref_se2_2 = 0.3974022018052671
scalar ref_qse2_2 = 0.39780155056219274
scalar ref_coef2_3 = -0.8536036199191294
scalar ref_se2_3 = 0.3889096478054542
scalar ref_qse2_3 = 0.3809348960223632
scalar ref_logl2 = -24.56222003513808
scalar ref_l02 = -27.525552548543537
string ref_command3 = "binary"
string ref_dep3 = "yb"
string ref_options3 = "d=x, "
scalar ref_obs3 = 40
scalar ref_coef3_1 = 1.0801965519478118
scalar ref_se3_1 = 0.5074088254420197
scalar ref_qse3_1 = 0.481730906470623
scalar ref_coef3_2 = 0.25280755722555504
scalar ref_se3_2 = 0.422693011728201
scalar ref_qse3_2 = 0.4107615605389225
scalar ref_coef3_3 = -0.9145167273373364
scalar ref_se3_3 = 0.42210312033739866
scalar ref_qse3_3 = 0.40059515832726755
scalar ref_logl3 = -24.620707184421317
scalar ref_l03 = -27.525552548543537
string ref_command4 = "count"
string ref_dep4 = "yp"
string ref_options4 = ""
scalar ref_obs4 = 40
scalar ref_coef4_1 = 0.6007571241729353
scalar ref_se4_1 = 0.23719440223649477
scalar ref_qse4_1 = 0.2037778542069772
scalar ref_coef4_2 = 0.5328487222766509
scalar ref_se4_2 = 0.24278383941905746
scalar ref_qse4_2 = 0.2538141650381806
scalar ref_coef4_3 = -0.1580975602164795
scalar ref_se4_3 = 0.21966317381925718
scalar ref_qse4_3 = 0.17131845747010055
scalar ref_logl4 = -61.17435998526016
scalar ref_l04 = -64.23031323183154
string ref_command5 = "count"
string ref_dep5 = "yn"
string ref_options5 = "d=b, "
scalar ref_obs5 = 40
scalar ref_coef5_1 = -0.3497868615351343
scalar ref_se5_1 = 0.5247070112019133
scalar ref_coef5_2 = 1.034911139365398
scalar ref_se5_2 = 0.5229047194094824
scalar ref_coef5_3 = 0.7407107612262648
scalar ref_se5_3 = 0.448054884076312
scalar ref_coef5_4 = 0.35716124907352403
scalar ref_se5_4 = 0.4049105096151989
scalar ref_logl5 = -68.69755979525276
scalar ref_l05 = -89.79680949397958
string ref_command6 = "censored"
string ref_dep6 = "yc"
string ref_options6 = ""
scalar ref_obs6 = 40
scalar ref_ssr6 = 12.864551718816926
scalar ref_coef6_1 = 0.6606445704133486
scalar ref_se6_1 = 0.28370871872368497
scalar ref_coef6_2 = 1.2010804273297535
scalar ref_se6_2 = 0.3181865370652162
scalar ref_coef6_3 = -0.5159693077783707
scalar ref_se6_3 = 0.2619162990501893
scalar ref_coef6_4 = 0.8436770526243451
scalar ref_se6_4 = 0.13387255704561718
scalar ref_logl6 = -39.11996374136254
string ref_command7 = "censored"
string ref_dep7 = "yd"
string ref_options7 = "d=l, l=0, r=2, "
scalar ref_obs7 = 40
scalar ref_ssr7 = 9.34308926356396
scalar ref_coef7_1 = 0.13032586388653397
scalar ref_se7_1 = 0.25692829034026815
scalar ref_coef7_2 = 1.052063228391864
scalar ref_se7_2 = 0.29495162994431445
scalar ref_coef7_3 = -0.07600455918733505
scalar ref_se7_3 = 0.2239301638667357
scalar ref_coef7_4 = 0.4399452917605243
scalar ref_se7_4 = 0.08165947216717862
scalar ref_logl7 = -36.05875496228036
string ref_command8 = "censored"
string ref_dep8 = "yev"
string ref_options8 = "d=x, r=1.5, "
scalar ref_obs8 = 40
scalar ref_ssr8 = 43.87276310040502
scalar ref_coef8_1 = 0.18354357512817887
scalar ref_se8_1 = 0.26946126274348847
scalar ref_coef8_2 = 1.2694710686512716
scalar ref_se8_2 = 0.2576880054133962
scalar ref_coef8_3 = -0.27462909436521227
scalar ref_se8_3 = 0.24726936292388157
scalar ref_coef8_4 = 0.7914208947943454
scalar ref_se8_4 = 0.10722682724005496
scalar ref_logl8 = -55.443952220765
string ref_command9 = "censored"
string ref_dep9 = "yc"
string ref_options9 = "t, "
scalar ref_obs9 = 23
scalar ref_ssr9 = 6.868259185632924
scalar ref_coef9_1 = 1.03448846825602
scalar ref_se9_1 = 0.2890587656747429
scalar ref_coef9_2 = 0.688698545332386
scalar ref_se9_2 = 0.38662044985185995
scalar ref_coef9_3 = -0.34259762303513897
scalar ref_se9_3 = 0.2657733939045649
scalar ref_coef9_4 = 0.6287310385447042
scalar ref_se9_4 = 0.12812354033612072
scalar ref_logl9 = -17.62878952972171
string ref_command10 = "ordered"
string ref_dep10 = "yo"
string ref_options10 = ""
scalar ref_obs10 = 40
scalar ref_coef10_1 = 1.3829396558945402
scalar ref_se10_1 = 0.6032163080283071
scalar ref_coef10_2 = -3.266176846086713
scalar ref_se10_2 = 0.8864132127304604
scalar ref_coef10_3 = -1.7126752777640981
scalar ref_se10_3 = 0.5449997491848748
scalar ref_coef10_4 = -0.3182288979474794
scalar ref_se10_4 = 0.4619754906449719
scalar ref_logl10 = -17.752404935129064
scalar ref_l010 = -35.4585790271919
string ref_command11 = "ordered"
string ref_dep11 = "yo"
string ref_options11 = "d=l, "
scalar ref_obs11 = 40
scalar ref_coef11_1 = 2.368980505522216
scalar ref_se11_1 = 1.0418176898676201
scalar ref_coef11_2 = -5.830055666495494
scalar ref_se11_2 = 1.7007848618313388
scalar ref_coef11_3 = -3.1769904076620152
scalar ref_se11_3 = 1.0714224176281502
scalar ref_coef11_4 = -0.6969108526467936
scalar ref_se11_4 = 0.8252920001849074
scalar ref_logl11 = -17.764385015416547
scalar ref_l011 = -35.4585790271919
string ref_command12 = "ordered"
string ref_dep12 = "yo"
string ref_options12 = "d=x, "
scalar ref_obs12 = 40
scalar ref_coef12_1 = 1.721957292390491
scalar ref_se12_1 = 0.7616082234146698
scalar ref_coef12_2 = -4.290312678345278
scalar ref_se12_2 = 1.3711456265100948
scalar ref_coef12_3 = -2.792496608440602
scalar ref_se12_3 = 0.8874631365563594
scalar ref_coef12_4 = -1.06263608731577
scalar ref_se12_4 = 0.6223366452488961
scalar ref_logl12 = -16.688788708084033
scalar ref_l012 = -35.4585790271919
string ref_command13 = "count"
string ref_dep13 = "yp"
string ref_options13 = "d=e, "
scalar ref_obs13 = 40
scalar ref_coef13_1 = 0.5887556115884036
scalar ref_se13_1 = 0.22136674713940638
scalar ref_coef13_2 = 0.4390305233534497
scalar ref_se13_2 = 0.20572975976004712
scalar ref_coef13_3 = -0.12756576530926908
scalar ref_se13_3 = 0.18423495397734274
scalar ref_logl13 = -60.3269894783749
string ref_command14 = "count"
string ref_dep14 = "yp"
string ref_options14 = "d=n, "
scalar ref_obs14 = 40
scalar ref_coef14_1 = 0.5836027500782078
scalar ref_se14_1 = 0.17977011240789886
scalar ref_coef14_2 = 0.7268914668442138
scalar ref_se14_2 = 0.4171483410759478
scalar ref_coef14_3 = -0.221358252690614
scalar ref_se14_3 = 0.16141810148353655
scalar ref_logl14 = -65.74282138420602
scalar ref_hl = 4.47969017879527
scalar ref_andrews = 7.737664330755873
scalar ref_hits0 = 9
scalar ref_hits1 = 13
