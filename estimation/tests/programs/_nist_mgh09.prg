' NIST StRD nonlinear least-squares problem MGH09 (public domain, U.S. National
' Institute of Standards and Technology, Statistical Reference Datasets),
' written by estimation/tests/data/nist/make_nist_programs.py from MGH09.dat:
' a page of the data, the model, both certified starts and the certified
' values and residual sum of squares.
pagecreate(page=mgh09) u 11
vector(11) v_y
v_y.fill(o=1) 1.957000E-01, 1.947000E-01, 1.735000E-01, 1.600000E-01, 8.440000E-02, 6.270000E-02, 4.560000E-02, 3.420000E-02, 3.230000E-02, 2.350000E-02, 2.460000E-02
mtos(v_y, y)
vector(11) v_x
v_x.fill(o=1) 4.000000E+00, 2.000000E+00, 1.000000E+00, 5.000000E-01, 2.500000E-01, 1.670000E-01, 1.250000E-01, 1.000000E-01, 8.330000E-02, 7.140000E-02, 6.250000E-02
mtos(v_x, x)
string nist_model = "y = c(1)*(x^2+x*c(2))/(x^2+x*c(3)+c(4))"
vector(4) nist_start1
nist_start1.fill(o=1) 25, 39, 41.5, 39
vector(4) nist_start2
nist_start2.fill(o=1) 0.25, 0.39, 0.415, 0.39
vector(4) nist_certified
nist_certified.fill(o=1) 1.9280693458E-01, 1.9128232873E-01, 1.2305650693E-01, 1.3606233068E-01
scalar nist_ssr = 3.0750560385E-04
