' The state-space object's maximisers from the starts a user types, on two
' of R's datasets: airmiles' local linear trend (signal and both state
' variances as C(1) to C(3)) and nhtemp's AR(1) plus noise (mean C(1),
' signal variance C(2), AR coefficient C(3), state variance C(4)). Each
' case is an object, a start, the ML options and the maximum it must reach:
' the log likelihood to 1e-8 and the coefficients to 6 digits against
' statsmodels (data/make_sspace_airmiles_nhtemp.py: UnobservedComponents'
' local linear trend, and the AR(1) plus noise put to its MLEModel, each
' polished by Newton steps to the rounding level), with "Convergence
' achieved" in the output; or, where the method cannot get there in its
' iterations, the message that says so. Marquardt at the tolerances users
' set, and BHHH. (The object has no Newton-Raphson: ML takes M and B.)
include ../../../lang/tests/programs/_fn_checks
include _ml_convergence_cases
include _sspace_airmiles_nhtemp_reference

pageselect air
sspace am
am.append @signal airmiles = lev + [var = c(1)]
am.append @state lev = lev(-1) + slope(-1) + [var = c(2)]
am.append @state slope = slope(-1) + [var = c(3)]
%air_max = "ref_air_c1 ref_air_c2 ref_air_c3"
' From 100,000 each (the maximum is near 190917, 344214 and 123269). The
' likelihood fixes these variances only to about 5e-7 of themselves: half a
' millionth of a standard error (528,000 for the level's) moves the log
' likelihood by 1e-13, its rounding; so 6 digits is as close as any method
' can check them.
call reaches("am", "100000 100000 100000", "c=1e-6, m=5000", ref_air_ll, %air_max, 1e-6)
call reaches("am", "100000 100000 100000", "c=1e-7, m=5000", ref_air_ll, %air_max, 1e-6)
call reaches("am", "100000 100000 100000", "c=1e-8, m=5000", ref_air_ll, %air_max, 1e-6)
call reaches("am", "100000 100000 100000", "b, c=1e-8, m=5000", ref_air_ll, %air_max, 1e-6)
' From 1,000 each Marquardt climbs for some 450 iterations.
call reaches("am", "1000 1000 1000", "c=1e-8, m=5000", ref_air_ll, %air_max, 1e-6)
' From a million each BHHH gets there. Marquardt's steps from there, and
' from the starts below, drive one or two variances to zero, where every
' further step would take them below: the steps then hold them and move
' the others, until the likelihood turns them up again. (No variance may
' fall below zero at all: one a little below, let through by the
' allowance for rounding in the covariance's pivots, turned inadmissible
' as soon as the largest variance fell.)
call reaches("am", "1000000 1000000 1000000", "b, c=1e-8, m=5000", ref_air_ll, %air_max, 1e-6)
call reaches("am", "1000000 1000000 1000000", "c=1e-8, m=5000", ref_air_ll, %air_max, 1e-6)
call reaches("am", "10000000 10000000 10000000", "c=1e-8, m=5000", ref_air_ll, %air_max, 1e-6)
call reaches("am", "1 1000000 1", "c=1e-8, m=5000", ref_air_ll, %air_max, 1e-6)
call reaches("am", "100000 1000 10000000", "c=1e-8, m=5000", ref_air_ll, %air_max, 1e-6)
' At the default tolerance the coefficients are a ten-thousandth of a
' standard error from the maximum, 1e-5 of themselves.
call reaches("am", "1000000 1000000 1000000", "", ref_air_ll, %air_max, 1e-4)

pageselect nh
sspace nh
nh.append @signal nhtemp = c(1) + sv + [var = c(2)]
nh.append @state sv = c(3)*sv(-1) + [var = c(4)]
%nh_max = "ref_nh_c1 ref_nh_c2 ref_nh_c3 ref_nh_c4"
call reaches("nh", "50 1 0.5 1", "c=1e-6, m=5000", ref_nh_ll, %nh_max, 1e-6)
call reaches("nh", "50 1 0.5 1", "c=1e-7, m=5000", ref_nh_ll, %nh_max, 1e-6)
call reaches("nh", "50 1 0.5 1", "c=1e-8, m=5000", ref_nh_ll, %nh_max, 1e-6)
call reaches("nh", "50 1 0.5 1", "b, c=1e-8, m=5000", ref_nh_ll, %nh_max, 1e-6)
call reaches("nh", "51 0.5 0.9 0.1", "b, c=1e-8, m=5000", ref_nh_ll, %nh_max, 1e-6)
' From a mean of 0 (the data are near 51) and no autocorrelation the outer
' product's steps for the mean crawl; taken further along their line where
' they gain more than promised, Marquardt gets there within the default 500
' iterations and tolerance.
call reaches("nh", "0 1 0 1", "c=1e-8, m=5000", ref_nh_ll, %nh_max, 1e-6)
call reaches("nh", "0 1 0 1", "", ref_nh_ll, %nh_max, 1e-6)
