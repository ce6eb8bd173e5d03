' COEFCOV and SPEC show views of the page's latest equation.
include _ls_small
equation eq1.ls y c x1 x2
coefcov
spec
