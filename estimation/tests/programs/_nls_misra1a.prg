' The reference dataset Misra1a (public domain, NIST StRD) as series, with
' its certified values; estimation/tests/data/nist/Misra1a.txt holds the
' same, refitted independently by make_nist_check.py there.
wfcreate u 14
vector(14) v_y
v_y.fill 10.07, 14.73, 17.94, 23.93, 29.61, 35.18, 40.02, 44.82, 50.76, 55.05, 61.01, 66.40, 75.47, 81.78
mtos(v_y, y)
vector(14) v_x
v_x.fill 77.6, 114.9, 141.1, 190.8, 239.9, 289.0, 332.8, 378.4, 434.8, 477.3, 536.8, 593.1, 689.1, 760.0
mtos(v_x, x)
scalar cert_b1 = 2.3894212918E+02
scalar cert_b2 = 5.5015643181E-04
scalar cert_se1 = 2.7070075241E+00
scalar cert_se2 = 7.2668688436E-06
scalar cert_ssr = 1.2455138894E-01

include _table_lines
