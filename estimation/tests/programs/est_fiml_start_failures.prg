' FIML that cannot start says why and leaves the coefficients as they
' were, instead of iterating from a point without likelihood and printing
' "Log likelihood -1.8E+308": Kmenta's supply and demand (systemfit's
' Kmenta data) written with CONSUMP on the left of both equations (the
' Jacobian of the residuals in the dependent variables is singular at
' every point), and a start where that Jacobian's determinant is zero.
' Written with PRICE on the left of the second, the system estimates.
include ../../../lang/tests/programs/_fn_checks
wfopen data/kmenta.csv
system k
k.append consump = c(1) + c(2)*price + c(3)*income
k.append consump = c(4) + c(5)*price + c(6)*farmprice + c(7)*trend
k.append inst income farmprice trend
vector(7) start
start.fill 90, 0.1, 0.3, 60, 0.2, 0.2, 0.3
for !j = 1 to 7
  c(!j) = start(!j)
next
call fails("k.fiml", "Jacobian matrix is singular (equations 1 and 2 both have CONSUMP as their dependent variable")
for !j = 1 to 7
  call within("coefficient " + @str(!j) + " after the refusal", c(!j), start(!j), 0)
next

system s
s.append consump = c(1) + c(2)*price + c(3)*income
s.append price = c(4) + c(5)*consump + c(6)*farmprice + c(7)*trend
s.append inst income farmprice trend
c(2) = 1
c(5) = 1
call fails("s.fiml", "Unable to evaluate Jacobian at the starting values")
call within("C(2) after the refusal", c(2), 1, 0)
call within("C(5) after the refusal", c(5), 1, 0)
c(2) = 0
c(5) = 0
s.fiml
if @isna(s.@logl) or s.@logl < -1e300 then
  call fail("the normalised system has no likelihood")
endif
