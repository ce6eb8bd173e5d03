' NIST StRD nonlinear least-squares problem DanielWood (public domain, U.S. National
' Institute of Standards and Technology, Statistical Reference Datasets),
' written by estimation/tests/data/nist/make_nist_programs.py from DanielWood.dat:
' a page of the data, the model, both certified starts and the certified
' values and residual sum of squares.
pagecreate(page=danielwood) u 6
vector(6) v_y
v_y.fill(o=1) 2.138E0, 3.421E0, 3.597E0, 4.340E0, 4.882E0, 5.660E0
mtos(v_y, y)
vector(6) v_x
v_x.fill(o=1) 1.309E0, 1.471E0, 1.490E0, 1.565E0, 1.611E0, 1.680E0
mtos(v_x, x)
string nist_model = "y = c(1)*x^c(2)"
vector(2) nist_start1
nist_start1.fill(o=1) 1, 5
vector(2) nist_start2
nist_start2.fill(o=1) 0.7, 4
vector(2) nist_certified
nist_certified.fill(o=1) 7.6886226176E-01, 3.8604055871E+00
scalar nist_ssr = 4.3173084083E-03
