' NIST StRD nonlinear least-squares problem BoxBOD (public domain, U.S. National
' Institute of Standards and Technology, Statistical Reference Datasets),
' written by estimation/tests/data/nist/make_nist_programs.py from BoxBOD.txt:
' a page of the data, the model, both certified starts and the certified
' values and residual sum of squares.
pagecreate(page=boxbod) u 6
vector(6) v_y
v_y.fill(o=1) 109, 149, 149, 191, 213, 224
mtos(v_y, y)
vector(6) v_x
v_x.fill(o=1) 1, 2, 3, 5, 7, 10
mtos(v_x, x)
string nist_model = "y = c(1)*(1-exp(-c(2)*x))"
vector(2) nist_start1
nist_start1.fill(o=1) 1, 1
vector(2) nist_start2
nist_start2.fill(o=1) 100, 0.75
vector(2) nist_certified
nist_certified.fill(o=1) 2.1380940889E+02, 5.4723748542E-01
scalar nist_ssr = 1.1680088766E+03
