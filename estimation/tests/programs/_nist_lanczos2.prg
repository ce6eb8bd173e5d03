' NIST StRD nonlinear least-squares problem Lanczos2 (public domain, U.S. National
' Institute of Standards and Technology, Statistical Reference Datasets),
' written by estimation/tests/data/nist/make_nist_programs.py from Lanczos2.dat:
' a page of the data, the model, both certified starts and the certified
' values and residual sum of squares.
pagecreate(page=lanczos2) u 24
vector(24) v_y
v_y.fill(o=1) 2.51340E+00, 2.04433E+00, 1.66840E+00, 1.36642E+00, 1.12323E+00, 9.26890E-01, 7.67934E-01, 6.38878E-01, 5.33784E-01, 4.47936E-01, 3.77585E-01, 3.19739E-01, 2.72013E-01, 2.32497E-01, 1.99659E-01, 1.72270E-01, 1.49341E-01, 1.30070E-01, 1.13812E-01, 1.00042E-01, 8.83321E-02, 7.83354E-02, 6.97669E-02, 6.23931E-02
mtos(v_y, y)
vector(24) v_x
v_x.fill(o=1) 0.00000E+00, 5.00000E-02, 1.00000E-01, 1.50000E-01, 2.00000E-01, 2.50000E-01, 3.00000E-01, 3.50000E-01, 4.00000E-01, 4.50000E-01, 5.00000E-01, 5.50000E-01, 6.00000E-01, 6.50000E-01, 7.00000E-01, 7.50000E-01, 8.00000E-01, 8.50000E-01, 9.00000E-01, 9.50000E-01, 1.00000E+00, 1.05000E+00, 1.10000E+00, 1.15000E+00
mtos(v_x, x)
string nist_model = "y = c(1)*exp(-c(2)*x) + c(3)*exp(-c(4)*x) + c(5)*exp(-c(6)*x)"
vector(6) nist_start1
nist_start1.fill(o=1) 1.2, 0.3, 5.6, 5.5, 6.5, 7.6
vector(6) nist_start2
nist_start2.fill(o=1) 0.5, 0.7, 3.6, 4.2, 4, 6.3
vector(6) nist_certified
nist_certified.fill(o=1) 9.6251029939E-02, 1.0057332849E+00, 8.6424689056E-01, 3.0078283915E+00, 1.5529016879E+00, 5.0028798100E+00
scalar nist_ssr = 2.2299428125E-11
