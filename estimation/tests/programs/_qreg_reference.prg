' The quantile regression references of make_qreg_references.py (written
' by it): the data as series and each case's results as scalars.
wfcreate u 30
vector(30) v_x1
v_x1.fill 2.359, 3.444, 2.843, 2.045, 2.164, 2.743, 3.543, 0.82, 1.899, 1.827, 2.241, 2.437, 0.441, 3.8, 0.743, 3.363, 1.1, 1.829, 2.981, 3.824, 1.443, 0.474, 1.945, 3.109, 3.502, 1.887, 2.785, 3.409, 3.33, 1.697
mtos(v_x1, x1)
vector(30) v_x2
v_x2.fill 0.884, 0.4, -0.613, -0.201, -0.362, -0.841, -0.835, 0.239, -0.366, 0.127, 0.659, 0.202, -0.279, 0.812, -0.982, 0.067, -0.851, 0.725, 0.678, 0.268, 0.311, -0.863, -0.892, -0.605, -0.055, -0.191, -0.245, -0.723, -0.447, -0.452
mtos(v_x2, x2)
vector(30) v_y
v_y.fill 5.603, 5.807, 5.247, 4.539, 5.242, 8.854, 11.142, 5.944, 4.677, 8.502, 5.6, 6.752, 5.186, 8.435, 5.444, 5.907, 5.356, 5.039, 7.284, 8.243, 6.938, 6.653, 5.923, 6.214, 7.359, 6.348, 5.105, 6.536, 9.454, 7.114
mtos(v_y, y)
scalar ref_cases = 3
scalar ref_tau1 = 0.5
scalar ref_v1 = 16.12490841382228
scalar ref_v01 = 17.604499999999998
scalar ref_q1 = 5.944
scalar ref_h1 = 0.3126766421062942
scalar ref_skernel1 = 4.813037515928431
scalar ref_ssiddiqui1 = 4.377132536650635
scalar ref_sfitted1 = 4.079185021720922
scalar ref_iid121 = -0.5012774248768558
scalar ref_sand121 = -0.46528049310925307
scalar ref_ssandwich1 = 4.637428626457147
scalar ref_qlriid1 = 2.459306134691214
scalar ref_qlrsand1 = 2.5524344723909316
scalar ref_r21 = 0.08404621467111928
scalar ref_rbar21 = 0.0161977861282393
scalar ref_b1_1 = 5.398253507437884
scalar ref_iid1_1 = 1.1854549740742242
scalar ref_sand1_1 = 1.105223159568262
scalar ref_b1_2 = 0.511763639476679
scalar ref_iid1_2 = 0.45781668768467315
scalar ref_sand1_2 = 0.4561128764795612
scalar ref_b1_3 = 0.5276163522646011
scalar ref_iid1_3 = 0.8032949528648115
scalar ref_sand1_3 = 0.8557071752888785
scalar ref_tau2 = 0.25
scalar ref_v2 = 10.788160376033929
scalar ref_v02 = 11.398750000000001
scalar ref_q2 = 5.356
scalar ref_h2 = 0.216555139468603
scalar ref_skernel2 = 4.416996181431312
scalar ref_ssiddiqui2 = 3.7226713601974915
scalar ref_sfitted2 = 2.7487280595929957
scalar ref_iid122 = -0.3166321163916145
scalar ref_sand122 = -0.31594198113170313
scalar ref_ssandwich2 = 4.162412434080381
scalar ref_qlriid2 = 1.4745215348728107
scalar ref_qlrsand2 = 1.5647070279834907
scalar ref_r22 = 0.05356636683549276
scalar ref_rbar22 = -0.0165398282137299
scalar ref_b2_1 = 5.0770907833401155
scalar ref_iid2_1 = 0.942157418096993
scalar ref_sand2_1 = 0.8661896280704146
scalar ref_b2_2 = 0.2173688340491332
scalar ref_iid2_2 = 0.36385640776239403
scalar ref_sand2_2 = 0.395929701157685
scalar ref_b2_3 = -0.046772619513323496
scalar ref_iid2_3 = 0.6384302359121652
scalar ref_sand2_3 = 0.6057714293718425
scalar ref_tau3 = 0.75
scalar ref_v3 = 13.292574966423647
scalar ref_v03 = 16.51925
scalar ref_q3 = 7.284
scalar ref_h3 = 0.216555139468603
scalar ref_skernel3 = 6.480026433830705
scalar ref_ssiddiqui3 = 6.551601274712513
scalar ref_sfitted3 = 6.1248400829821605
scalar ref_iid123 = -0.681482128450038
scalar ref_sand123 = -0.35712781393191007
scalar ref_ssandwich3 = 5.893944868447271
scalar ref_qlriid3 = 5.311377565549236
scalar ref_qlrsand3 = 5.839529855304133
scalar ref_r23 = 0.19532817976459904
scalar ref_rbar23 = 0.13572285974716192
scalar ref_b3_1 = 5.368264594881472
scalar ref_iid3_1 = 1.382207437661817
scalar ref_sand3_1 = 0.9487580071693393
scalar ref_b3_2 = 0.9792500559605842
scalar ref_iid3_2 = 0.5338014894219267
scalar ref_sand3_2 = 0.4276878091506086
scalar ref_b3_3 = -0.9508353170257365
scalar ref_iid3_3 = 0.9366195113003265
scalar ref_sand3_3 = 0.8127580979189619
scalar ref_wtau = 0.25
scalar ref_wv = 20.215079628468025
scalar ref_wq = 5.444
scalar ref_wv0 = 21.762571220743304
scalar ref_wb_1 = 4.587126258341485
scalar ref_wiid_1 = 1.1675386568517336
scalar ref_wsand_1 = 1.102311223737964
scalar ref_wb_2 = 0.4001641547583135
scalar ref_wiid_2 = 0.4167315147785425
scalar ref_wsand_2 = 0.46902365179578287
scalar ref_wb_3 = -0.3862434446819869
scalar ref_wiid_3 = 0.6647114810108905
scalar ref_wsand_3 = 0.715460487514655
scalar ref_wslope = 5.2317497259547405
scalar ref_wsymm = 3.4720835012720768
scalar ref_rslope1 = -0.2943948054275458
scalar ref_rseslope1 = 0.3868308749171688
scalar ref_rslope2 = -0.5743889717779246
scalar ref_rseslope2 = 0.6787417274034938
scalar ref_rslope3 = -0.4674864164839052
scalar ref_rseslope3 = 0.4608152586962874
scalar ref_rslope4 = 1.4784516692903376
scalar ref_rseslope4 = 0.8085563097009247
scalar ref_rsymm1 = -0.3511516366541807
scalar ref_rsesymm1 = 1.7100147891753839
scalar ref_rsymm2 = 0.1730916110563594
scalar ref_rsesymm2 = 0.6603990229856351
scalar ref_rsymm3 = -2.0528406410682623
scalar ref_rsesymm3 = 1.1587502515998247
scalar ref_spcov_1_4 = 0.5462399398909273
scalar ref_spcov_5_9 = -0.09622086286480652
scalar ref_pcov_1_4 = 0.644833969513677
scalar ref_pcov_2_9 = -0.025161290175705887
scalar ref_hs = 0.20931604694700326
scalar ref_bf = 0.257852030339281
scalar ref_ch = 0.09799819922700269
