' VEC estimation in the four trend cases other than the default: A (no
' deterministic terms), B (a constant in the relations only), D (a trend in
' the relations, a constant outside) and E (a constant and a trend outside).
' The references are statsmodels' VECM with the deterministic terms "n",
' "ci", "coli" and "colo" (../data/vec_cases_macrodata.csv, written by
' make_vec_cases_statsmodels.py): alpha, beta with the restricted term's
' row, the lagged differences' coefficients, and the standard errors of
' beta and alpha, statsmodels' with the divisor T, here T - m (m the
' short-run regressors per equation + r). The identity block of beta is
' taken exact where statsmodels leaves rounding noise below 1e-12.
include ../../../lang/tests/programs/_fn_checks
include _var_macrodata

series lgdp = log(gdp)
series lcons = log(cons)
series linv = log(inv)

' Case A, rank 1.
matrix(3, 1) beta_va1
beta_va1.fill 1.0, -1.1626318069692834, 0.1664504768859989
matrix(3, 1) sebeta_va1
sebeta_va1.fill 0.0, 0.03959723576984737, 0.0485500986093576
matrix(3, 1) alpha_va1
alpha_va1.fill 0.017363916478557884, 0.03416389979520995, -0.10285780085874398
matrix(3, 1) sealpha_va1
sealpha_va1.fill 0.004947464584304642, 0.004173671128162351, 0.025303826305828156
matrix(3, 3) gamma_va1
gamma_va1.fill -0.3295113158707091, -0.16504162388041785, -1.930721510126441, 0.769036469357754, 0.3518170534436418, 4.5987516043409125, 0.05285197637285982, 0.0397153874542881, 0.2797737639521468
var va1.ec(a, 1) 1 1 lgdp lcons linv
!scale = @sqrt(201 / 197)
matrix b_va1 = va1.@cointvec
matrix sb_va1 = va1.@cointse
matrix se_va1 = va1.@coefse
call within("va1 @cointvec rows", @rows(b_va1), 3, 0)
for !j = 1 to 1
  for !i = 1 to 3
    %at = "va1(" + @str(!i) + "," + @str(!j) + ")"
    call within("beta " + %at, b_va1(!i, !j), beta_va1(!i, !j), 1e-6)
    call within("se beta " + %at, sb_va1(!i, !j), sebeta_va1(!i, !j) * !scale, 1e-6)
  next
  for !i = 1 to 3
    %at = "va1(" + @str(!i) + "," + @str(!j) + ")"
    call within("alpha " + %at, va1.a(!i, !j), alpha_va1(!i, !j), 1e-6)
    call within("se alpha " + %at, se_va1(!j, !i), sealpha_va1(!i, !j) * !scale, 1e-6)
  next
next
for !e = 1 to 3
  for !i = 1 to 3
    call within("va1 gamma(" + @str(!e) + "," + @str(!i) + ")", va1.c(!e, 1 + !i), gamma_va1(!e, !i), 1e-6)
  next
next

' Case A, rank 2.
matrix(3, 2) beta_va2
beta_va2.fill 1.0, 0.0, -1.101641478935467, 0.0, 1.0, -1.0907081229156228
matrix(3, 2) sebeta_va2
sebeta_va2.fill 0.0, 0.0, 0.023878070907375898, 0.0, 0.0, 0.01918952421777638
matrix(3, 2) alpha_va2
alpha_va2.fill -0.023225116427138644, 0.013915491034136978, -0.3113160158372874, 0.034850449718432784, -0.01226341243031919, 0.4022528444352409
matrix(3, 2) sealpha_va2
sealpha_va2.fill 0.01342549005359786, 0.01151638724551038, 0.06864974031717616, 0.017890964816260773, 0.015346872121412404, 0.09148344557678866
matrix(3, 3) gamma_va2
gamma_va2.fill -0.31355756134467994, -0.15708286951281136, -1.8487858010782918, 0.7185774611341571, 0.3266448689630683, 4.339602912419285, 0.0634678102916815, 0.045011245205510066, 0.33429484097230977
var va2.ec(a, 2) 1 1 lgdp lcons linv
!scale = @sqrt(201 / 196)
matrix b_va2 = va2.@cointvec
matrix sb_va2 = va2.@cointse
matrix se_va2 = va2.@coefse
call within("va2 @cointvec rows", @rows(b_va2), 3, 0)
for !j = 1 to 2
  for !i = 1 to 3
    %at = "va2(" + @str(!i) + "," + @str(!j) + ")"
    call within("beta " + %at, b_va2(!i, !j), beta_va2(!i, !j), 1e-6)
    call within("se beta " + %at, sb_va2(!i, !j), sebeta_va2(!i, !j) * !scale, 1e-6)
  next
  for !i = 1 to 3
    %at = "va2(" + @str(!i) + "," + @str(!j) + ")"
    call within("alpha " + %at, va2.a(!i, !j), alpha_va2(!i, !j), 1e-6)
    call within("se alpha " + %at, se_va2(!j, !i), sealpha_va2(!i, !j) * !scale, 1e-6)
  next
next
for !e = 1 to 3
  for !i = 1 to 3
    call within("va2 gamma(" + @str(!e) + "," + @str(!i) + ")", va2.c(!e, 2 + !i), gamma_va2(!e, !i), 1e-6)
  next
next

' Case B, rank 1.
matrix(4, 1) beta_vb1
beta_vb1.fill 1.0, -0.22769681320304092, -0.5373880613100566, -3.540431048092798
matrix(4, 1) sebeta_vb1
sebeta_vb1.fill 0.0, 0.20794773548480064, 0.173032878086884, 0.6133625965886615
matrix(3, 1) alpha_vb1
alpha_vb1.fill -0.011714608199641287, -0.02166088755609132, 0.06423719753392898
matrix(3, 1) sealpha_vb1
sealpha_vb1.fill 0.0031311143035388364, 0.0026536322692324085, 0.016099364752319448
matrix(3, 3) gamma_vb1
gamma_vb1.fill -0.3318987250590406, -0.143685665891565, -2.0133695424039755, 0.7501900495572031, 0.3258721006919733, 4.669020682114662, 0.05292072618327221, 0.036409214470427734, 0.2921517835699842
var vb1.ec(b, 1) 1 1 lgdp lcons linv
!scale = @sqrt(201 / 197)
matrix b_vb1 = vb1.@cointvec
matrix sb_vb1 = vb1.@cointse
matrix se_vb1 = vb1.@coefse
call within("vb1 @cointvec rows", @rows(b_vb1), 4, 0)
for !j = 1 to 1
  for !i = 1 to 4
    %at = "vb1(" + @str(!i) + "," + @str(!j) + ")"
    call within("beta " + %at, b_vb1(!i, !j), beta_vb1(!i, !j), 1e-6)
    call within("se beta " + %at, sb_vb1(!i, !j), sebeta_vb1(!i, !j) * !scale, 1e-6)
  next
  for !i = 1 to 3
    %at = "vb1(" + @str(!i) + "," + @str(!j) + ")"
    call within("alpha " + %at, vb1.a(!i, !j), alpha_vb1(!i, !j), 1e-6)
    call within("se alpha " + %at, se_vb1(!j, !i), sealpha_vb1(!i, !j) * !scale, 1e-6)
  next
next
for !e = 1 to 3
  for !i = 1 to 3
    call within("vb1 gamma(" + @str(!e) + "," + @str(!i) + ")", vb1.c(!e, 1 + !i), gamma_vb1(!e, !i), 1e-6)
  next
next

' Case B, rank 2. statsmodels lays the standard errors of beta's free block
' (rows 3 and 4) out transposed when a deterministic term is in the
' relations: with a covariance of Kronecker form each row has its own
' factor, yet its rows 3 and 4 differ little while its columns differ
' sevenfold, which puts the restricted term's error near the slope's
' instead of scaled by the level, as in its rank 1. The reference here is
' its block transposed back.
matrix(4, 2) beta_vb2
beta_vb2.fill 1.0, 0.0, -0.7188518568398091, -4.289721154826796, 0.0, 1.0, -0.7969536023674505, -3.290736028289694
matrix(4, 2) sebeta_vb2
sebeta_vb2.fill 0.0, 0.0, 0.032328287816079486, 0.22467310401451024, 0.0, 0.0, 0.0312607760363168, 0.21725417770156014
matrix(3, 2) alpha_vb2
alpha_vb2.fill -0.07708773793869118, -0.050135977019411394, -0.271537209430748, 0.07788404025347354, 0.037694829169876896, 0.37170689212983443
matrix(3, 2) sealpha_vb2
sealpha_vb2.fill 0.019791572183728533, 0.01711311914619229, 0.10176905521665594, 0.0225107956191345, 0.019464341889046367, 0.11575141080595915
matrix(3, 3) gamma_vb2
gamma_vb2.fill -0.3032816695054082, -0.13122070941296665, -1.8663844600629054, 0.6891231957516163, 0.29927272978380115, 4.355364494876593, 0.06180203212810251, 0.04027771491303447, 0.3377686180186628
var vb2.ec(b, 2) 1 1 lgdp lcons linv
!scale = @sqrt(201 / 196)
matrix b_vb2 = vb2.@cointvec
matrix sb_vb2 = vb2.@cointse
matrix se_vb2 = vb2.@coefse
call within("vb2 @cointvec rows", @rows(b_vb2), 4, 0)
for !j = 1 to 2
  for !i = 1 to 4
    %at = "vb2(" + @str(!i) + "," + @str(!j) + ")"
    call within("beta " + %at, b_vb2(!i, !j), beta_vb2(!i, !j), 1e-6)
    call within("se beta " + %at, sb_vb2(!i, !j), sebeta_vb2(!i, !j) * !scale, 1e-6)
  next
  for !i = 1 to 3
    %at = "vb2(" + @str(!i) + "," + @str(!j) + ")"
    call within("alpha " + %at, vb2.a(!i, !j), alpha_vb2(!i, !j), 1e-6)
    call within("se alpha " + %at, se_vb2(!j, !i), sealpha_vb2(!i, !j) * !scale, 1e-6)
  next
next
for !e = 1 to 3
  for !i = 1 to 3
    call within("vb2 gamma(" + @str(!e) + "," + @str(!i) + ")", vb2.c(!e, 2 + !i), gamma_vb2(!e, !i), 1e-6)
  next
next

' Case D, rank 1.
matrix(4, 1) beta_vd1
beta_vd1.fill 1.0, 7.247109116580026, -3.9754364598997975, -0.028151055183189895
matrix(4, 1) sebeta_vd1
sebeta_vd1.fill 0.0, 2.853475082323233, 0.8975903437563493, 0.019760408495152964
matrix(3, 1) alpha_vd1
alpha_vd1.fill 0.0018252205169200242, -0.0013339240183146979, 0.02995317034213351
matrix(3, 1) sealpha_vd1
sealpha_vd1.fill 0.001630733101642157, 0.0013873753280873988, 0.00827129987179527
matrix(3, 3) gamma_vd1
gamma_vd1.fill -0.3191622524783547, -0.1478606385124702, -1.910798207681028, 0.7391455960682182, 0.3329672562205961, 4.468828874347299, 0.05998349060336684, 0.04102674257717066, 0.3345408566290046
var vd1.ec(d, 1) 1 1 lgdp lcons linv
!scale = @sqrt(201 / 196)
matrix b_vd1 = vd1.@cointvec
matrix sb_vd1 = vd1.@cointse
matrix se_vd1 = vd1.@coefse
call within("vd1 @cointvec rows", @rows(b_vd1), 5, 0)
for !j = 1 to 1
  for !i = 1 to 4
    %at = "vd1(" + @str(!i) + "," + @str(!j) + ")"
    call within("beta " + %at, b_vd1(!i, !j), beta_vd1(!i, !j), 1e-6)
    call within("se beta " + %at, sb_vd1(!i, !j), sebeta_vd1(!i, !j) * !scale, 1e-6)
  next
  for !i = 1 to 3
    %at = "vd1(" + @str(!i) + "," + @str(!j) + ")"
    call within("alpha " + %at, vd1.a(!i, !j), alpha_vd1(!i, !j), 1e-6)
    call within("se alpha " + %at, se_vd1(!j, !i), sealpha_vd1(!i, !j) * !scale, 1e-6)
  next
next
for !e = 1 to 3
  for !i = 1 to 3
    call within("vd1 gamma(" + @str(!e) + "," + @str(!i) + ")", vd1.c(!e, 1 + !i), gamma_vd1(!e, !i), 1e-6)
  next
next

' Case D, rank 2. statsmodels lays the standard errors of beta's free block
' (rows 3 and 4) out transposed when a deterministic term is in the
' relations: with a covariance of Kronecker form each row has its own
' factor, yet its rows 3 and 4 differ little while its columns differ
' sevenfold, which puts the restricted term's error near the slope's
' instead of scaled by the level, as in its rank 1. The reference here is
' its block transposed back.
matrix(4, 2) beta_vd2
beta_vd2.fill 1.0, 0.0, -0.424715918327084, -0.0033755542927434083, 0.0, 1.0, -0.48994992133474735, -0.003418673638260088
matrix(4, 2) sebeta_vd2
sebeta_vd2.fill 0.0, 0.0, 0.07749113954422544, 0.0007956306305693815, 0.0, 0.0, 0.08550184518839785, 0.0008778795537426056
matrix(3, 2) alpha_vd2
alpha_vd2.fill -0.10337547313429304, -0.04925826078556713, -0.30443000618672195, 0.09541694086428068, 0.027774399566281197, 0.47831496747525143
matrix(3, 2) sealpha_vd2
sealpha_vd2.fill 0.03674993552903322, 0.03171785428922262, 0.18869838479000256, 0.03093491083291378, 0.026699067090152954, 0.15884021628233716
matrix(3, 3) gamma_vd2
gamma_vd2.fill -0.2913851068847937, -0.13520671738643913, -1.822507818557933, 0.6812734822639691, 0.30660352633315363, 4.284880835844217, 0.05966629516948983, 0.04088224371249949, 0.3335326425851585
var vd2.ec(d, 2) 1 1 lgdp lcons linv
!scale = @sqrt(201 / 195)
matrix b_vd2 = vd2.@cointvec
matrix sb_vd2 = vd2.@cointse
matrix se_vd2 = vd2.@coefse
call within("vd2 @cointvec rows", @rows(b_vd2), 5, 0)
for !j = 1 to 2
  for !i = 1 to 4
    %at = "vd2(" + @str(!i) + "," + @str(!j) + ")"
    call within("beta " + %at, b_vd2(!i, !j), beta_vd2(!i, !j), 1e-6)
    call within("se beta " + %at, sb_vd2(!i, !j), sebeta_vd2(!i, !j) * !scale, 1e-6)
  next
  for !i = 1 to 3
    %at = "vd2(" + @str(!i) + "," + @str(!j) + ")"
    call within("alpha " + %at, vd2.a(!i, !j), alpha_vd2(!i, !j), 1e-6)
    call within("se alpha " + %at, se_vd2(!j, !i), sealpha_vd2(!i, !j) * !scale, 1e-6)
  next
next
for !e = 1 to 3
  for !i = 1 to 3
    call within("vd2 gamma(" + @str(!e) + "," + @str(!i) + ")", vd2.c(!e, 2 + !i), gamma_vd2(!e, !i), 1e-6)
  next
next

' Case E, rank 1.
matrix(3, 1) beta_ve1
beta_ve1.fill 1.0, -10.608009180163904, 4.887838673382575
matrix(3, 1) sebeta_ve1
sebeta_ve1.fill 0.0, 3.596613505500061, 1.1313522843632875
matrix(3, 1) alpha_ve1
alpha_ve1.fill -0.0022276007980196045, 0.0005112283097642662, -0.02589659849220784
matrix(3, 1) sealpha_ve1
sealpha_ve1.fill 0.0013111936625350748, 0.001118701033578479, 0.006683713887727053
matrix(3, 3) gamma_ve1
gamma_ve1.fill -0.3310386271955141, -0.15975412610111628, -1.9291156397301785, 0.7224028371733336, 0.32220941882577075, 4.4044969050937075, 0.06289895964992402, 0.043273550579509414, 0.3421545936320882
var ve1.ec(e, 1) 1 1 lgdp lcons linv
!scale = @sqrt(201 / 195)
matrix b_ve1 = ve1.@cointvec
matrix sb_ve1 = ve1.@cointse
matrix se_ve1 = ve1.@coefse
call within("ve1 @cointvec rows", @rows(b_ve1), 5, 0)
for !j = 1 to 1
  for !i = 1 to 3
    %at = "ve1(" + @str(!i) + "," + @str(!j) + ")"
    call within("beta " + %at, b_ve1(!i, !j), beta_ve1(!i, !j), 1e-6)
    call within("se beta " + %at, sb_ve1(!i, !j), sebeta_ve1(!i, !j) * !scale, 1e-6)
  next
  for !i = 1 to 3
    %at = "ve1(" + @str(!i) + "," + @str(!j) + ")"
    call within("alpha " + %at, ve1.a(!i, !j), alpha_ve1(!i, !j), 1e-6)
    call within("se alpha " + %at, se_ve1(!j, !i), sealpha_ve1(!i, !j) * !scale, 1e-6)
  next
next
for !e = 1 to 3
  for !i = 1 to 3
    call within("ve1 gamma(" + @str(!e) + "," + @str(!i) + ")", ve1.c(!e, 1 + !i), gamma_ve1(!e, !i), 1e-6)
  next
next

' Case E, rank 2.
matrix(3, 2) beta_ve2
beta_ve2.fill 1.0, 0.0, -0.4798799235651714, 0.0, 1.0, -0.5060062171689045
matrix(3, 2) sebeta_ve2
sebeta_ve2.fill 0.0, 0.0, 0.08258469563727233, 0.0, 0.0, 0.08812868492835836
matrix(3, 2) alpha_ve2
alpha_ve2.fill -0.09251597357411266, -0.014624306126228752, -0.2935388632302824, 0.09585539524880769, 0.006684355296611947, 0.4888082321842318
matrix(3, 2) sealpha_ve2
sealpha_ve2.fill 0.04649203703185057, 0.040023124317859635, 0.23845783646211274, 0.039648027391729825, 0.03413139175145203, 0.20335488473747684
matrix(3, 3) gamma_ve2
gamma_ve2.fill -0.2961922223503419, -0.15391263240384312, -1.8258202715226826, 0.6786685018744936, 0.31487799266755817, 4.274855001199544, 0.059885557050201085, 0.04276839739737047, 0.33322194957656665
var ve2.ec(e, 2) 1 1 lgdp lcons linv
!scale = @sqrt(201 / 194)
matrix b_ve2 = ve2.@cointvec
matrix sb_ve2 = ve2.@cointse
matrix se_ve2 = ve2.@coefse
call within("ve2 @cointvec rows", @rows(b_ve2), 5, 0)
for !j = 1 to 2
  for !i = 1 to 3
    %at = "ve2(" + @str(!i) + "," + @str(!j) + ")"
    call within("beta " + %at, b_ve2(!i, !j), beta_ve2(!i, !j), 1e-6)
    call within("se beta " + %at, sb_ve2(!i, !j), sebeta_ve2(!i, !j) * !scale, 1e-6)
  next
  for !i = 1 to 3
    %at = "ve2(" + @str(!i) + "," + @str(!j) + ")"
    call within("alpha " + %at, ve2.a(!i, !j), alpha_ve2(!i, !j), 1e-6)
    call within("se alpha " + %at, se_ve2(!j, !i), sealpha_ve2(!i, !j) * !scale, 1e-6)
  next
next
for !e = 1 to 3
  for !i = 1 to 3
    call within("ve2 gamma(" + @str(!e) + "," + @str(!i) + ")", ve2.c(!e, 2 + !i), gamma_ve2(!e, !i), 1e-6)
  next
next

' The short-run equations carry the case's own deterministic terms: none
' in cases A and B, the constant in D, the constant and the trend in E.
call within("A @ncoef", va1.@ncoef, 3 * 4, 0)
call within("B @ncoef", vb1.@ncoef, 3 * 4, 0)
call within("D @ncoef", vd1.@ncoef, 3 * 5, 0)
call within("E @ncoef", ve2.@ncoef, 3 * 7, 0)

' In case E each relation has a trend and a constant of its own (rows 4
' and 5): the negated coefficients of beta' y(-1) regressed on them.
smpl 1959q3 2009q3
series z2 = b_ve2(1, 2) * lgdp(-1) + b_ve2(2, 2) * lcons(-1) + b_ve2(3, 2) * linv(-1)
equation eqz.ls z2 @trend c
call within("E trend of relation 2", b_ve2(4, 2), -eqz.@coefs(1), 1e-8)
call within("E constant of relation 2", b_ve2(5, 2), -eqz.@coefs(2), 1e-8)
smpl @all
