' The mistakes most likely with TESTBTW: a group of one series, a group
' with an alpha series, and a statistic word that is not one of the view's
' (named, and means are tested then).
' warns: Warning: MEDIAM is an unrecognized option for TESTBTW and is ignored
include ../../../data/tests/programs/_view_checks
include _between_data

group one a
call fails("one.testbtw(mean)", "More than one series required for procedure")
alpha names = "x"
group mixed a names
call fails("mixed.testbtw(var)", "Alpha series in specification - NAMES")
freeze(t) g2.testbtw(median)
call celltext(t, 1, 1, "Test for Equality of Medians Between Series")
freeze(t2) g2.testbtw(mediam)
call celltext(t2, 1, 1, "Test for Equality of Means Between Series")
