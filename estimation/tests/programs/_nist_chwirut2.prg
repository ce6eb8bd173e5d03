' NIST StRD nonlinear least-squares problem Chwirut2 (public domain, U.S. National
' Institute of Standards and Technology, Statistical Reference Datasets),
' written by estimation/tests/data/nist/make_nist_programs.py from Chwirut2.dat:
' a page of the data, the model, both certified starts and the certified
' values and residual sum of squares.
pagecreate(page=chwirut2) u 54
vector(54) v_y
v_y.fill(o=1) 92.9000E0, 57.1000E0, 31.0500E0, 11.5875E0, 8.0250E0, 63.6000E0, 21.4000E0, 14.2500E0, 8.4750E0, 63.8000E0, 26.8000E0, 16.4625E0, 7.1250E0, 67.3000E0, 41.0000E0, 21.1500E0, 8.1750E0, 81.5000E0, 13.1200E0, 59.9000E0, 14.6200E0, 32.9000E0, 5.4400E0, 12.5600E0, 5.4400E0, 32.0000E0, 13.9500E0, 75.8000E0, 20.0000E0, 10.4200E0, 59.5000E0, 21.6700E0, 8.5500E0, 62.0000E0, 20.2000E0, 7.7600E0, 3.7500E0, 11.8100E0, 54.7000E0, 23.7000E0
v_y.fill(o=41) 11.5500E0, 61.3000E0, 17.7000E0, 8.7400E0, 59.2000E0, 16.3000E0, 8.6200E0, 81.0000E0, 4.8700E0, 14.6200E0, 81.7000E0, 17.1700E0, 81.3000E0, 28.9000E0
mtos(v_y, y)
vector(54) v_x
v_x.fill(o=1) 0.500E0, 1.000E0, 1.750E0, 3.750E0, 5.750E0, 0.875E0, 2.250E0, 3.250E0, 5.250E0, 0.750E0, 1.750E0, 2.750E0, 4.750E0, 0.625E0, 1.250E0, 2.250E0, 4.250E0, .500E0, 3.000E0, .750E0, 3.000E0, 1.500E0, 6.000E0, 3.000E0, 6.000E0, 1.500E0, 3.000E0, .500E0, 2.000E0, 4.000E0, .750E0, 2.000E0, 5.000E0, .750E0, 2.250E0, 3.750E0, 5.750E0, 3.000E0, .750E0, 2.500E0
v_x.fill(o=41) 4.000E0, .750E0, 2.500E0, 4.000E0, .750E0, 2.500E0, 4.000E0, .500E0, 6.000E0, 3.000E0, .500E0, 2.750E0, .500E0, 1.750E0
mtos(v_x, x)
string nist_model = "y = exp(-c(1)*x)/(c(2)+c(3)*x)"
vector(3) nist_start1
nist_start1.fill(o=1) 0.1, 0.01, 0.02
vector(3) nist_start2
nist_start2.fill(o=1) 0.15, 0.008, 0.010
vector(3) nist_certified
nist_certified.fill(o=1) 1.6657666537E-01, 5.1653291286E-03, 1.2150007096E-02
scalar nist_ssr = 5.1304802941E+02
