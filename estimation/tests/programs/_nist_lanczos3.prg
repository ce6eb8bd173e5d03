' NIST StRD nonlinear least-squares problem Lanczos3 (public domain, U.S. National
' Institute of Standards and Technology, Statistical Reference Datasets),
' written by estimation/tests/data/nist/make_nist_programs.py from Lanczos3.dat:
' a page of the data, the model, both certified starts and the certified
' values and residual sum of squares.
pagecreate(page=lanczos3) u 24
vector(24) v_y
v_y.fill(o=1) 2.5134E+00, 2.0443E+00, 1.6684E+00, 1.3664E+00, 1.1232E+00, 0.9269E+00, 0.7679E+00, 0.6389E+00, 0.5338E+00, 0.4479E+00, 0.3776E+00, 0.3197E+00, 0.2720E+00, 0.2325E+00, 0.1997E+00, 0.1723E+00, 0.1493E+00, 0.1301E+00, 0.1138E+00, 0.1000E+00, 0.0883E+00, 0.0783E+00, 0.0698E+00, 0.0624E+00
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
nist_certified.fill(o=1) 8.6816414977E-02, 9.5498101505E-01, 8.4400777463E-01, 2.9515951832E+00, 1.5825685901E+00, 4.9863565084E+00
scalar nist_ssr = 1.6117193594E-08
