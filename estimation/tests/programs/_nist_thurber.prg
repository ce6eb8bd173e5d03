' NIST StRD nonlinear least-squares problem Thurber (public domain, U.S. National
' Institute of Standards and Technology, Statistical Reference Datasets),
' written by estimation/tests/data/nist/make_nist_programs.py from Thurber.dat:
' a page of the data, the model, both certified starts and the certified
' values and residual sum of squares.
pagecreate(page=thurber) u 37
vector(37) v_y
v_y.fill(o=1) 80.574E0, 84.248E0, 87.264E0, 87.195E0, 89.076E0, 89.608E0, 89.868E0, 90.101E0, 92.405E0, 95.854E0, 100.696E0, 101.060E0, 401.672E0, 390.724E0, 567.534E0, 635.316E0, 733.054E0, 759.087E0, 894.206E0, 990.785E0, 1090.109E0, 1080.914E0, 1122.643E0, 1178.351E0, 1260.531E0, 1273.514E0, 1288.339E0, 1327.543E0, 1353.863E0, 1414.509E0, 1425.208E0, 1421.384E0, 1442.962E0, 1464.350E0, 1468.705E0, 1447.894E0, 1457.628E0
mtos(v_y, y)
vector(37) v_x
v_x.fill(o=1) -3.067E0, -2.981E0, -2.921E0, -2.912E0, -2.840E0, -2.797E0, -2.702E0, -2.699E0, -2.633E0, -2.481E0, -2.363E0, -2.322E0, -1.501E0, -1.460E0, -1.274E0, -1.212E0, -1.100E0, -1.046E0, -0.915E0, -0.714E0, -0.566E0, -0.545E0, -0.400E0, -0.309E0, -0.109E0, -0.103E0, 0.010E0, 0.119E0, 0.377E0, 0.790E0, 0.963E0, 1.006E0, 1.115E0, 1.572E0, 1.841E0, 2.047E0, 2.200E0
mtos(v_x, x)
string nist_model = "y = (c(1) + c(2)*x + c(3)*x^2 + c(4)*x^3)/(1 + c(5)*x + c(6)*x^2 + c(7)*x^3)"
vector(7) nist_start1
nist_start1.fill(o=1) 1000, 1000, 400, 40, 0.7, 0.3, 0.03
vector(7) nist_start2
nist_start2.fill(o=1) 1300, 1500, 500, 75, 1, 0.4, 0.05
vector(7) nist_certified
nist_certified.fill(o=1) 1.2881396800E+03, 1.4910792535E+03, 5.8323836877E+02, 7.5416644291E+01, 9.6629502864E-01, 3.9797285797E-01, 4.9727297349E-02
scalar nist_ssr = 5.6427082397E+03
