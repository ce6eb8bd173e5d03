' NIST StRD nonlinear least-squares problem Eckerle4 (public domain, U.S. National
' Institute of Standards and Technology, Statistical Reference Datasets),
' written by estimation/tests/data/nist/make_nist_programs.py from Eckerle4.dat:
' a page of the data, the model, both certified starts and the certified
' values and residual sum of squares.
pagecreate(page=eckerle4) u 35
vector(35) v_y
v_y.fill(o=1) 0.0001575E0, 0.0001699E0, 0.0002350E0, 0.0003102E0, 0.0004917E0, 0.0008710E0, 0.0017418E0, 0.0046400E0, 0.0065895E0, 0.0097302E0, 0.0149002E0, 0.0237310E0, 0.0401683E0, 0.0712559E0, 0.1264458E0, 0.2073413E0, 0.2902366E0, 0.3445623E0, 0.3698049E0, 0.3668534E0, 0.3106727E0, 0.2078154E0, 0.1164354E0, 0.0616764E0, 0.0337200E0, 0.0194023E0, 0.0117831E0, 0.0074357E0, 0.0022732E0, 0.0008800E0, 0.0004579E0, 0.0002345E0, 0.0001586E0, 0.0001143E0, 0.0000710E0
mtos(v_y, y)
vector(35) v_x
v_x.fill(o=1) 400.000000E0, 405.000000E0, 410.000000E0, 415.000000E0, 420.000000E0, 425.000000E0, 430.000000E0, 435.000000E0, 436.500000E0, 438.000000E0, 439.500000E0, 441.000000E0, 442.500000E0, 444.000000E0, 445.500000E0, 447.000000E0, 448.500000E0, 450.000000E0, 451.500000E0, 453.000000E0, 454.500000E0, 456.000000E0, 457.500000E0, 459.000000E0, 460.500000E0, 462.000000E0, 463.500000E0, 465.000000E0, 470.000000E0, 475.000000E0, 480.000000E0, 485.000000E0, 490.000000E0, 495.000000E0, 500.000000E0
mtos(v_x, x)
string nist_model = "y = (c(1)/c(2))*exp(-0.5*((x-c(3))/c(2))^2)"
vector(3) nist_start1
nist_start1.fill(o=1) 1, 10, 500
vector(3) nist_start2
nist_start2.fill(o=1) 1.5, 5, 450
vector(3) nist_certified
nist_certified.fill(o=1) 1.5543827178E+00, 4.0888321754E+00, 4.5154121844E+02
scalar nist_ssr = 1.4635887487E-03
