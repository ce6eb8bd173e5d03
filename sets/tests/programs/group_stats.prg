' The descriptive statistics of a group (STATS): over the common sample,
' where no member is NA, and with option I over each member's own
' observations; the values against the definitions (see
' make_group_stats_cases.py). STATS of listed series builds the same table
' through an untitled group. The likely mistake: a common sample with no
' observation left.
include _group_data
freeze(ts) g.stats
freeze(ti) g.stats(i)
call celltext(ts, 3, 2, "X")
call celltext(ts, 5, 1, "Mean")
call celltext(ts, 13, 1, "Jarque-Bera")
call celltext(ts, 19, 1, "Observations")
' --- cases written by make_group_stats_cases.py ---
call cellnear(ts, 5, 2, 1.1058852954883, 5.53e-07)
call cellnear(ts, 6, 2, 1.08544972998846, 5.43e-07)
call cellnear(ts, 7, 2, 2.89464477387784, 1.45e-06)
call cellnear(ts, 8, 2, -0.632452612624333, 5e-07)
call cellnear(ts, 9, 2, 0.935228690836344, 5e-07)
call cellnear(ts, 10, 2, 0.0478944748666807, 5e-07)
call cellnear(ts, 11, 2, 2.18562445931594, 1.09e-06)
call cellnear(ts, 13, 2, 1.09262244675265, 5.46e-07)
call cellnear(ts, 14, 2, 0.579081979484112, 5e-07)
call cellnear(ts, 16, 2, 43.1295265240438, 2.16e-05)
call cellnear(ts, 17, 2, 33.2368027582116, 1.66e-05)
call cellnear(ts, 19, 2, 39, 0)
call cellnear(ts, 5, 3, 0.628011919826824, 5e-07)
call cellnear(ts, 6, 3, 0.710644908353251, 5e-07)
call cellnear(ts, 7, 3, 2.66624004900492, 1.33e-06)
call cellnear(ts, 8, 3, -1.19056458163626, 5.95e-07)
call cellnear(ts, 9, 3, 0.922870357760318, 5e-07)
call cellnear(ts, 10, 3, 0.116231614016069, 5e-07)
call cellnear(ts, 11, 3, 2.43933757414138, 1.22e-06)
call cellnear(ts, 13, 3, 0.598619950754791, 5e-07)
call cellnear(ts, 14, 3, 0.741329579899798, 5e-07)
call cellnear(ts, 16, 3, 24.4924648732461, 1.22e-05)
call cellnear(ts, 17, 3, 32.364208494841, 1.62e-05)
call cellnear(ts, 19, 3, 39, 0)
call cellnear(ts, 5, 4, -0.00748402779597914, 5e-07)
call cellnear(ts, 6, 4, -0.217796226539423, 5e-07)
call cellnear(ts, 7, 4, 0.996280294021332, 5e-07)
call cellnear(ts, 8, 4, -0.999584261191286, 5e-07)
call cellnear(ts, 9, 4, 0.788020183171092, 5e-07)
call cellnear(ts, 10, 4, 0.0425688482419347, 5e-07)
call cellnear(ts, 11, 4, 1.24269101337091, 6.21e-07)
call cellnear(ts, 13, 4, 5.02999786550616, 2.51e-06)
call cellnear(ts, 14, 4, 0.0808629985074436, 5e-07)
call cellnear(ts, 16, 4, -0.291877084043186, 5e-07)
call cellnear(ts, 17, 4, 23.5970807452301, 1.18e-05)
call cellnear(ts, 19, 4, 39, 0)
call cellnear(ti, 5, 2, 1.09559360528204, 5.48e-07)
call cellnear(ti, 6, 2, 1.04932954831867, 5.25e-07)
call cellnear(ti, 7, 2, 2.89464477387784, 1.45e-06)
call cellnear(ti, 8, 2, -0.632452612624333, 5e-07)
call cellnear(ti, 9, 2, 0.925452574279787, 5e-07)
call cellnear(ti, 10, 2, 0.079648068730584, 5e-07)
call cellnear(ti, 11, 2, 2.2233995043742, 1.11e-06)
call cellnear(ti, 13, 2, 1.0474726486938, 5.24e-07)
call cellnear(ti, 14, 2, 0.592303370997571, 5e-07)
call cellnear(ti, 16, 2, 43.8237442112815, 2.19e-05)
call cellnear(ti, 17, 2, 33.4020362224023, 1.67e-05)
call cellnear(ti, 19, 2, 40, 0)
call cellnear(ti, 5, 3, 0.628011919826824, 5e-07)
call cellnear(ti, 6, 3, 0.710644908353251, 5e-07)
call cellnear(ti, 7, 3, 2.66624004900492, 1.33e-06)
call cellnear(ti, 8, 3, -1.19056458163626, 5.95e-07)
call cellnear(ti, 9, 3, 0.922870357760318, 5e-07)
call cellnear(ti, 10, 3, 0.116231614016069, 5e-07)
call cellnear(ti, 11, 3, 2.43933757414138, 1.22e-06)
call cellnear(ti, 13, 3, 0.598619950754791, 5e-07)
call cellnear(ti, 14, 3, 0.741329579899798, 5e-07)
call cellnear(ti, 16, 3, 24.4924648732461, 1.22e-05)
call cellnear(ti, 17, 3, 32.364208494841, 1.62e-05)
call cellnear(ti, 19, 3, 39, 0)
call cellnear(ti, 5, 4, -0.00159748901269997, 5e-07)
call cellnear(ti, 6, 4, -0.0592555265876193, 5e-07)
call cellnear(ti, 7, 4, 0.996280294021332, 5e-07)
call cellnear(ti, 8, 4, -0.999584261191286, 5e-07)
call cellnear(ti, 9, 4, 0.778742194821674, 5e-07)
call cellnear(ti, 10, 4, 0.0207148045398439, 5e-07)
call cellnear(ti, 11, 4, 1.26796926196315, 6.34e-07)
call cellnear(ti, 13, 4, 5.00274481668831, 2.5e-06)
call cellnear(ti, 14, 4, 0.0819724217552442, 5e-07)
call cellnear(ti, 16, 4, -0.0638995605079987, 5e-07)
call cellnear(ti, 17, 4, 23.6511368338315, 1.18e-05)
call cellnear(ti, 19, 4, 40, 0)
' --- end of cases ---

' the command word builds its table from the listed series, or from a
' single listed group as it is
stats x y z
stats g

' one member NA everywhere leaves no common observation
series allna = na
group gn x allna
call fails("freeze(te) gn.stats", "Insufficient number of observations")
call fails("stats x allna", "Insufficient number of observations")
