' NIST StRD nonlinear least-squares problem Ratkowsky3 (public domain, U.S. National
' Institute of Standards and Technology, Statistical Reference Datasets),
' written by estimation/tests/data/nist/make_nist_programs.py from Ratkowsky3.dat:
' a page of the data, the model, both certified starts and the certified
' values and residual sum of squares.
pagecreate(page=ratkowsky3) u 15
vector(15) v_y
v_y.fill(o=1) 16.08E0, 33.83E0, 65.80E0, 97.20E0, 191.55E0, 326.20E0, 386.87E0, 520.53E0, 590.03E0, 651.92E0, 724.93E0, 699.56E0, 689.96E0, 637.56E0, 717.41E0
mtos(v_y, y)
vector(15) v_x
v_x.fill(o=1) 1.0E0, 2.0E0, 3.0E0, 4.0E0, 5.0E0, 6.0E0, 7.0E0, 8.0E0, 9.0E0, 10.0E0, 11.0E0, 12.0E0, 13.0E0, 14.0E0, 15.0E0
mtos(v_x, x)
string nist_model = "y = c(1)/((1+exp(c(2)-c(3)*x))^(1/c(4)))"
vector(4) nist_start1
nist_start1.fill(o=1) 100, 10, 1, 1
vector(4) nist_start2
nist_start2.fill(o=1) 700, 5, 0.75, 1.3
vector(4) nist_certified
nist_certified.fill(o=1) 6.9964151270E+02, 5.2771253025E+00, 7.5962938329E-01, 1.2792483859E+00
scalar nist_ssr = 8.7864049080E+03
