' Variance ratios of a 120-step walk against numpy's evaluation of the
' published formulas (stats/tests/data/make_vratio_reference.py): robust
' and homoskedastic errors, biased and zero-mean variances, log levels,
' with the joint tests; then the five-value walk 1, 2, 4, 7, 11, whose
' two-period ratio is 1.6, or 0.8 with biased variances.
include _independence_checks
wfcreate u 120
series x
x.fill 50, 49.8324661203891, 50.9771527872772, 50.5696255653314, 52.3007832090462, 53.256464381798, 53.4080899604654, 54.0330633168141, 54.3476773061266, 54.5823412745356, 53.6122660198242, 53.9259542140711, 54.6082337660501, 53.7532556677237, 55.0024451041138, 54.5706471222105, 54.0193969762396, 54.0683566613443, 54.0019810807435, 54.4199729321627, 55.0796849680611, 54.1964193060753, 54.681010949719, 54.8741217287308, 54.3681973469674, 54.6690061642482, 54.4594354618578, 55.1906282795862, 55.0661737570776, 53.6262209929769, 53.4703391385282, 52.8556283930251, 52.0183035695306, 51.0928187331903, 51.6132016875494, 52.1870411218369, 52.8014787477432, 52.8465293228692, 52.7888410021412, 52.0142795634022, 53.4910229465662, 53.4294055428799, 53.7109867391469, 54.2677413545676, 54.0154679287595, 55.0353226230072, 55.267300255501, 55.5569263766431, 55.799314732703, 56.4148130349892, 56.9960531881893, 57.1704957646356, 56.3699199983009, 56.0765727637633, 56.1723540545353, 55.9976183240937, 54.9311550043533, 54.2040360142831, 54.0907166419513, 53.6367940635171, 53.7942545252714, 55.0267538583706, 54.5245629748513, 56.5412576134947, 55.1768367831833, 54.7624734438273, 54.3760363441694, 56.4971892500884, 56.1097734147544, 54.5085507198227, 54.5397155669485, 52.6711239064135, 50.2935871833706, 49.3298896815522, 47.3350944672864, 48.5443821842786, 50.0705184103081, 50.1437106005251, 50.7422741000627, 51.3497149108864, 50.6286213252242, 50.7122968995337, 51.2674429416817, 49.9496214188978, 49.7836430932326, 49.531038632944, 49.0936096098637, 49.7128397144918, 49.482862584345, 48.101110157091, 47.0482187460136, 47.5580390840832, 49.8197913801227, 48.3725186328918, 47.3539107640255, 47.0912218107962, 44.9418244661714, 45.1475296967607, 43.6396178188233, 42.7569444034045, 42.0192111556072, 44.3140392851307, 44.2363611278332, 44.521162886075, 44.9018918334202, 45.0023475463932, 44.8922080132328, 44.3954184692644, 46.1605652328707, 46.4026142769256, 45.8291044762182, 46.242061110204, 46.9704415150838, 44.3669455669197, 44.9644507668923, 43.9451605128148, 42.8998030613166, 43.057287210784, 42.8625556710001, 39.2584349736426

' level demean unbiased robust
freeze(t1) x.vratio 2 5 10
call findrow(t1, "Period", 1)
call cellnear(t1, !vc_row + 1, 2, 0.961609302, 1e-6)
call cellnear(t1, !vc_row + 1, 3, 0.08098914837, 1e-6)
call cellnear(t1, !vc_row + 1, 4, -0.47402274, 1e-6)
call cellnear(t1, !vc_row + 1, 5, 0.635484, 1e-4)
call cellnear(t1, !vc_row + 2, 2, 1.096750364, 1e-6)
call cellnear(t1, !vc_row + 2, 3, 0.1912029343, 1e-6)
call cellnear(t1, !vc_row + 2, 4, 0.5060087828, 1e-6)
call cellnear(t1, !vc_row + 2, 5, 0.61285, 1e-4)
call cellnear(t1, !vc_row + 3, 2, 0.9055148033, 1e-6)
call cellnear(t1, !vc_row + 3, 3, 0.3098443034, 1e-6)
call cellnear(t1, !vc_row + 3, 4, -0.3049441145, 1e-6)
call cellnear(t1, !vc_row + 3, 5, 0.760409, 1e-4)
call findrow(t1, "Joint Tests", 1)
call cellnear(t1, !vc_row + 1, 3, 0.5060087828, 1e-6)
call cellnear(t1, !vc_row + 1, 5, 0.941972, 1e-4)
call celltext(t1, !vc_row + 2, 1, "")

' level demean unbiased iid
freeze(t2) x.vratio(iid) 2 5 10
call findrow(t2, "Period", 1)
call cellnear(t2, !vc_row + 1, 2, 0.961609302, 1e-6)
call cellnear(t2, !vc_row + 1, 3, 0.0916698497, 1e-6)
call cellnear(t2, !vc_row + 1, 4, -0.4187930726, 1e-6)
call cellnear(t2, !vc_row + 1, 5, 0.675367, 1e-4)
call cellnear(t2, !vc_row + 2, 2, 1.096750364, 1e-6)
call cellnear(t2, !vc_row + 2, 3, 0.2008385781, 1e-6)
call cellnear(t2, !vc_row + 2, 4, 0.4817319708, 1e-6)
call cellnear(t2, !vc_row + 2, 5, 0.629996, 1e-4)
call cellnear(t2, !vc_row + 3, 2, 0.9055148033, 1e-6)
call cellnear(t2, !vc_row + 3, 3, 0.3095130358, 1e-6)
call cellnear(t2, !vc_row + 3, 4, -0.3052704921, 1e-6)
call cellnear(t2, !vc_row + 3, 5, 0.76016, 1e-4)
call findrow(t2, "Joint Tests", 1)
call cellnear(t2, !vc_row + 1, 3, 0.4817319708, 1e-6)
call cellnear(t2, !vc_row + 1, 5, 0.949346, 1e-4)
call celltext(t2, !vc_row + 2, 1, "Wald (Chi-Square)")
call cellnear(t2, !vc_row + 2, 3, 4.90196496, 1e-6)
call cellnear(t2, !vc_row + 2, 4, 3, 0)
call cellnear(t2, !vc_row + 2, 5, 0.179118, 1e-4)

' level biased nomean iid
freeze(t3) x.vratio(iid, biased, noc) 2 5 10
call findrow(t3, "Period", 1)
call cellnear(t3, !vc_row + 1, 2, 0.9485587334, 1e-6)
call cellnear(t3, !vc_row + 1, 3, 0.0916698497, 1e-6)
call cellnear(t3, !vc_row + 1, 4, -0.5611579687, 1e-6)
call cellnear(t3, !vc_row + 1, 5, 0.57469, 1e-4)
call cellnear(t3, !vc_row + 2, 2, 1.039972811, 1e-6)
call cellnear(t3, !vc_row + 2, 3, 0.2008385781, 1e-6)
call cellnear(t3, !vc_row + 2, 4, 0.1990295439, 1e-6)
call cellnear(t3, !vc_row + 2, 5, 0.84224, 1e-4)
call cellnear(t3, !vc_row + 3, 2, 0.8188757824, 1e-6)
call cellnear(t3, !vc_row + 3, 3, 0.3095130358, 1e-6)
call cellnear(t3, !vc_row + 3, 4, -0.5851909182, 1e-6)
call cellnear(t3, !vc_row + 3, 5, 0.558419, 1e-4)
call findrow(t3, "Joint Tests", 1)
call cellnear(t3, !vc_row + 1, 3, 0.5851909182, 1e-6)
call cellnear(t3, !vc_row + 1, 5, 0.913895, 1e-4)
call celltext(t3, !vc_row + 2, 1, "Wald (Chi-Square)")
call cellnear(t3, !vc_row + 2, 3, 4.67585498, 1e-6)
call cellnear(t3, !vc_row + 2, 4, 3, 0)
call cellnear(t3, !vc_row + 2, 5, 0.197131, 1e-4)

' exp demean biased robust
freeze(t4) x.vratio(data=exp, biased) 2 5 10
call findrow(t4, "Period", 1)
call cellnear(t4, !vc_row + 1, 2, 0.9222894829, 1e-6)
call cellnear(t4, !vc_row + 1, 3, 0.07729813874, 1e-6)
call cellnear(t4, !vc_row + 1, 4, -1.005334906, 1e-6)
call cellnear(t4, !vc_row + 1, 5, 0.314736, 1e-4)
call cellnear(t4, !vc_row + 2, 2, 0.9848360897, 1e-6)
call cellnear(t4, !vc_row + 2, 3, 0.1851193548, 1e-6)
call cellnear(t4, !vc_row + 2, 4, -0.08191423455, 1e-6)
call cellnear(t4, !vc_row + 2, 5, 0.934715, 1e-4)
call cellnear(t4, !vc_row + 3, 2, 0.7313059281, 1e-6)
call cellnear(t4, !vc_row + 3, 3, 0.3066299475, 1e-6)
call cellnear(t4, !vc_row + 3, 4, -0.8762812441, 1e-6)
call cellnear(t4, !vc_row + 3, 5, 0.380877, 1e-4)
call findrow(t4, "Joint Tests", 1)
call cellnear(t4, !vc_row + 1, 3, 1.005334906, 1e-6)
call cellnear(t4, !vc_row + 1, 5, 0.678209, 1e-4)
call celltext(t4, !vc_row + 2, 1, "")
call celltext(t1, 1, 1, "Null Hypothesis: X is a martingale")
call celltext(t2, 1, 1, "Null Hypothesis: X is a random walk")
call celltext(t4, 1, 1, "Null Hypothesis: Log X is a martingale")

' the worked example
wfcreate(wf=five) u 5
series y
y.fill 1, 2, 4, 7, 11
freeze(w1) y.vratio(iid) 2
freeze(w2) y.vratio(iid, biased) 2
call findrow(w1, "Period", 1)
call cellnear(w1, !vc_row + 1, 2, 1.6, 1e-9)
' one period: no joint tests
call findrow(w1, "Period", !vc_row + 1)
call celltext(w1, !vc_row - 2, 1, "Test Details (Mean = 2.5)")
call findrow(w2, "Period", 1)
call cellnear(w2, !vc_row + 1, 2, 0.8, 1e-9)
if @instr(w1(1, 1) + w1(8, 1) + w1(9, 1), "Joint") > 0 then
  call fail("one period shows joint tests")
endif
