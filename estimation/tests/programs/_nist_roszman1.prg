' NIST StRD nonlinear least-squares problem Roszman1 (public domain, U.S. National
' Institute of Standards and Technology, Statistical Reference Datasets),
' written by estimation/tests/data/nist/make_nist_programs.py from Roszman1.dat:
' a page of the data, the model, both certified starts and the certified
' values and residual sum of squares.
pagecreate(page=roszman1) u 25
vector(25) v_y
v_y.fill(o=1) 0.252429, 0.252141, 0.251809, 0.297989, 0.296257, 0.295319, 0.339603, 0.337731, 0.333820, 0.389510, 0.386998, 0.438864, 0.434887, 0.427893, 0.471568, 0.461699, 0.461144, 0.513532, 0.506641, 0.505062, 0.535648, 0.533726, 0.568064, 0.612886, 0.624169
mtos(v_y, y)
vector(25) v_x
v_x.fill(o=1) -4868.68, -4868.09, -4867.41, -3375.19, -3373.14, -3372.03, -2473.74, -2472.35, -2469.45, -1894.65, -1893.40, -1497.24, -1495.85, -1493.41, -1208.68, -1206.18, -1206.04, -997.92, -996.61, -996.31, -834.94, -834.66, -710.03, -530.16, -464.17
mtos(v_x, x)
string nist_model = "y = c(1) - c(2)*x - @atan(c(3)/(x-c(4)))/3.14159265358979323846"
vector(4) nist_start1
nist_start1.fill(o=1) 0.1, -0.00001, 1000, -100
vector(4) nist_start2
nist_start2.fill(o=1) 0.2, -0.000005, 1200, -150
vector(4) nist_certified
nist_certified.fill(o=1) 2.0196866396E-01, -6.1953516256E-06, 1.2044556708E+03, -1.8134269537E+02
scalar nist_ssr = 4.9484847331E-04
