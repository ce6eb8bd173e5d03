' NIST StRD nonlinear least-squares problem MGH10 (public domain, U.S. National
' Institute of Standards and Technology, Statistical Reference Datasets),
' written by estimation/tests/data/nist/make_nist_programs.py from MGH10.dat:
' a page of the data, the model, both certified starts and the certified
' values and residual sum of squares.
pagecreate(page=mgh10) u 16
vector(16) v_y
v_y.fill(o=1) 3.478000E+04, 2.861000E+04, 2.365000E+04, 1.963000E+04, 1.637000E+04, 1.372000E+04, 1.154000E+04, 9.744000E+03, 8.261000E+03, 7.030000E+03, 6.005000E+03, 5.147000E+03, 4.427000E+03, 3.820000E+03, 3.307000E+03, 2.872000E+03
mtos(v_y, y)
vector(16) v_x
v_x.fill(o=1) 5.000000E+01, 5.500000E+01, 6.000000E+01, 6.500000E+01, 7.000000E+01, 7.500000E+01, 8.000000E+01, 8.500000E+01, 9.000000E+01, 9.500000E+01, 1.000000E+02, 1.050000E+02, 1.100000E+02, 1.150000E+02, 1.200000E+02, 1.250000E+02
mtos(v_x, x)
string nist_model = "y = c(1)*exp(c(2)/(x+c(3)))"
vector(3) nist_start1
nist_start1.fill(o=1) 2, 400000, 25000
vector(3) nist_start2
nist_start2.fill(o=1) 0.02, 4000, 250
vector(3) nist_certified
nist_certified.fill(o=1) 5.6096364710E-03, 6.1813463463E+03, 3.4522363462E+02
scalar nist_ssr = 8.7945855171E+01
