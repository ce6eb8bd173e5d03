' The annuity functions of series expressions: present value, payment,
' future value, number of periods and rate, with three, four and five
' arguments, against the closed forms (r rate, n periods, p payment,
' v present value, f future value, t timing: payments at the start when
' not 0). The rate and the periods invert the present value.
include _fn_checks
wfcreate u 2
' PV = p ((1+r)^n - 1) / (r (1+r)^(n-t)) + f / (1+r)^n
call nearseries("@pv(0.1, 10, 100)", 614.4567105704685, 1e-13)
call nearseries("@pv(0.05, 20, 50, 1000, 1)", 1031.1555258563499, 1e-13)
call nearseries("@pv(0, 5, 10)", 50, 1e-15)
call nearseries("@pmt(0.01, 12, 1000)", 88.84878867834168, 1e-13)
call nearseries("@pmt(0.05, 10, 1000, 200, 1)", 108.19396187844315, 1e-13)
call nearseries("@fv(0.1, 10, 100)", -1593.7424601000023, 1e-13)
call nearseries("@fv(0.02, 8, 25, 300, 1)", 132.63210352279086, 1e-13)
call nearseries("@nper(0.1, 100, 614.4567105704685)", 10, 1e-12)
call nearseries("@nper(0.05, 50, 1031.1555258563499, 1000, 1)", 20, 1e-12)
call nearseries("@rate(10, 100, 614.4567105704685)", 0.1, 1e-10)
call nearseries("@rate(15, 80, 909.8561302299116, 500)", 0.07, 1e-10)
' no periods, or no payment for the periods: NA without an error
!before = @errorcount
series nope = @pv(0.1, 0, 100)
series noperiods = @nper(0.1, 0, 100)
if @errorcount <> !before or not @isna(nope(1)) or not @isna(noperiods(1)) then
  seterr "an annuity without periods or payment should be NA without an error"
endif
' the rate of a series of present values, one per observation
series value = 614.4567105704685
value(2) = 1000
series r = @rate(10, 100, value)
if @abs(r(1) - 0.1) > 1e-10 or @abs(r(2)) > 1e-12 then
  seterr "@RATE of a series of present values is wrong"
endif
call fails("series zs = @pv(0.1, 10)", "Incorrect number of arguments for @PV function")
