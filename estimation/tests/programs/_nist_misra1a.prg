' NIST StRD nonlinear least-squares problem Misra1a (public domain, U.S. National
' Institute of Standards and Technology, Statistical Reference Datasets),
' written by estimation/tests/data/nist/make_nist_programs.py from Misra1a.dat:
' a page of the data, the model, both certified starts and the certified
' values and residual sum of squares.
pagecreate(page=misra1a) u 14
vector(14) v_y
v_y.fill(o=1) 10.07E0, 14.73E0, 17.94E0, 23.93E0, 29.61E0, 35.18E0, 40.02E0, 44.82E0, 50.76E0, 55.05E0, 61.01E0, 66.40E0, 75.47E0, 81.78E0
mtos(v_y, y)
vector(14) v_x
v_x.fill(o=1) 77.6E0, 114.9E0, 141.1E0, 190.8E0, 239.9E0, 289.0E0, 332.8E0, 378.4E0, 434.8E0, 477.3E0, 536.8E0, 593.1E0, 689.1E0, 760.0E0
mtos(v_x, x)
string nist_model = "y = c(1)*(1-exp(-c(2)*x))"
vector(2) nist_start1
nist_start1.fill(o=1) 500, 0.0001
vector(2) nist_start2
nist_start2.fill(o=1) 250, 0.0005
vector(2) nist_certified
nist_certified.fill(o=1) 2.3894212918E+02, 5.5015643181E-04
scalar nist_ssr = 1.2455138894E-01
