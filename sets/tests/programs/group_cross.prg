' The cross-correlogram of a group's first two members (CROSS): the
' correlations of X with lags and leads of Y over the overlap of each
' member's observations, the lag count from the common sample (39
' observations give 16; 25 give 12; 100 give 44, held to 36), against the
' definitions (see make_group_stats_cases.py). The likely mistakes: one
' member only, too few observations.
include _group_data

subroutine crossrow(table vc_t, scalar vc_k, scalar vc_lag, scalar vc_lead)
  call cellnear(vc_t, 7 + vc_k, 3, vc_k, 0)
  call cellnear(vc_t, 7 + vc_k, 4, vc_lag, 5e-5)
  call cellnear(vc_t, 7 + vc_k, 5, vc_lead, 5e-5)
endsub

freeze(tc) g.cross
call celltext(tc, 3, 1, "Included observations: 39")
call celltext(tc, 6, 1, "X,Y(-i)")
call celltext(tc, 6, 2, "X,Y(+i)")
' --- cases written by make_group_stats_cases.py ---
!lags = 16
call crossrow(tc, 0, 0.49423643252288, 0.49423643252288)
call crossrow(tc, 1, 0.236988647749998, 0.611966716687556)
call crossrow(tc, 2, 0.013469896806925, 0.540845884446815)
call crossrow(tc, 3, -0.0900624237377731, 0.3061400741727)
call crossrow(tc, 4, -0.0631167314319166, 0.0259040763330895)
call crossrow(tc, 5, 0.0524417315172413, -0.157929855301591)
call crossrow(tc, 6, 0.19948935220417, -0.167900253904693)
call crossrow(tc, 7, 0.322349523425213, -0.0310161793261636)
call crossrow(tc, 8, 0.368172321460971, 0.15414969440487)
call crossrow(tc, 9, 0.299853753548317, 0.288108446928868)
call crossrow(tc, 10, 0.126274971582928, 0.320895474182427)
call crossrow(tc, 11, -0.0805486407863516, 0.254999274259375)
call crossrow(tc, 12, -0.214964567407044, 0.120692225135716)
call crossrow(tc, 13, -0.205851386268831, -0.0411672156950114)
call crossrow(tc, 14, -0.070720054767192, -0.17972285868679)
call crossrow(tc, 15, 0.0941360183935903, -0.239299007774327)
call crossrow(tc, 16, 0.183434472164189, -0.186728268702833)
' --- end of cases ---
call celltext(tc, 8 + !lags, 3, "")

' 25 common observations: 12 lags
smpl 16 40
freeze(t25) g.cross
call cellnear(t25, 7 + 12, 3, 12, 0)
call celltext(t25, 8 + 12, 3, "")
smpl @all

' a lag count given as the first option is kept for the next view
freeze(t5) g.cross(5)
call celltext(t5, 13, 3, "")
freeze(t5b) g.cross
call cellnear(t5b, 12, 3, 5, 0)

' 100 observations: 44 lags, held to 36
wfcreate(page=long) u 100
series a = @sin(@obsnum)
series b = @cos(0.3 * @obsnum)
group ab a b
freeze(t100) ab.cross
call cellnear(t100, 7 + 36, 3, 36, 0)
call celltext(t100, 8 + 36, 3, "")

group one a
call fails("freeze(t1) one.cross", "requires 2 series")
smpl 1 3
call fails("freeze(t3) ab.cross", "Insufficient number of observations")
call fails("cross a b", "Insufficient number of observations")
