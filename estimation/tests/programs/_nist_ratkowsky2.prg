' NIST StRD nonlinear least-squares problem Ratkowsky2 (public domain, U.S. National
' Institute of Standards and Technology, Statistical Reference Datasets),
' written by estimation/tests/data/nist/make_nist_programs.py from Ratkowsky2.dat:
' a page of the data, the model, both certified starts and the certified
' values and residual sum of squares.
pagecreate(page=ratkowsky2) u 9
vector(9) v_y
v_y.fill(o=1) 8.930E0, 10.800E0, 18.590E0, 22.330E0, 39.350E0, 56.110E0, 61.730E0, 64.620E0, 67.080E0
mtos(v_y, y)
vector(9) v_x
v_x.fill(o=1) 9.000E0, 14.000E0, 21.000E0, 28.000E0, 42.000E0, 57.000E0, 63.000E0, 70.000E0, 79.000E0
mtos(v_x, x)
string nist_model = "y = c(1)/(1+exp(c(2)-c(3)*x))"
vector(3) nist_start1
nist_start1.fill(o=1) 100, 1, 0.1
vector(3) nist_start2
nist_start2.fill(o=1) 75, 2.5, 0.07
vector(3) nist_certified
nist_certified.fill(o=1) 7.2462237576E+01, 2.6180768402E+00, 6.7359200066E-02
scalar nist_ssr = 8.0565229338E+00
