' The specification errors of state-space objects, each with its message:
' the splitter's 701 and 702, and 1912 with the reason for a state equation
' in current states or at another lag, a state no signal or other state
' reads, a signal with no dependent series, a signal not linear in its
' states, variances that are not positive semi-definite at the start
' values, priors that do not fit the states or are not symmetric, errors
' that no equation has, a @PARAM for a coefficient no line uses; the
' members that need estimates; and MAKEGRADS naming more series than the
' coefficients (each reason of 1912 a sentence after "Invalid
' specification").
include ../../../lang/tests/programs/_fn_checks
wfcreate u 40
series y = @sin(@trend) + @trend / 10
series x = @cos(@trend)
matrix(2, 2) notsym = 1
notsym(1, 2) = 0.5
sym(2) p0 = 1
vector(3) m0 = 0

' Each case: the lines of a state-space object and the message ML gives.
table(20, 3) cases
cases(1, 1) = "@signal y = sv1 + [var = 1|@state sv1 = sv1(-1) + [var = 1]"
cases(1, 2) = "Unmatched [ ]"
cases(2, 1) = "@signal y = [var = 1] + sv1|@state sv1 = sv1(-1)"
cases(2, 2) = "Illegal syntax for [] term"
cases(3, 1) = "@signal y = sv1 + [var = 1]|@state sv1 = sv1 + [var = 1]"
cases(3, 2) = "reads the current state SV1"
cases(4, 1) = "@signal y = sv1 + [var = 1]|@state sv1 = sv1(-2) + [var = 1]"
cases(4, 2) = "at lag -2, not -1"
cases(5, 1) = "@signal y = sv1 + [var = 1]|@state sv1 = sv1(-1) + [var = 1]|@state sv2 = sv2(-1) + [var = 1]"
cases(5, 2) = "the state SV2 is read by no signal and no other state"
cases(6, 1) = "@signal = sv1 + [var = 1]|@state sv1 = sv1(-1) + [var = 1]"
cases(6, 2) = "has no dependent series"
cases(7, 1) = "@signal y = sv1^2 + [var = 1]|@state sv1 = sv1(-1) + [var = 1]"
cases(7, 2) = "is not linear in the state SV1"
cases(8, 1) = "@signal y = sv1 + [var = -c(1)]|@state sv1 = sv1(-1) + [var = 1]|@param c(1) 2"
cases(8, 2) = "signal errors' covariance is not positive semi-definite at the start values"
cases(9, 1) = "@signal y = sv1 + [ename = e1]|@signal x = sv1 + [ename = e2]|@state sv1 = sv1(-1) + [var = 1]|@evar var(e1) = 1|@evar var(e2) = 1|@evar cov(e1, e2) = 3"
cases(9, 2) = "signal errors' covariance is not positive semi-definite"
cases(10, 1) = "@signal y = sv1 + sv2 + [var = 1]|@state sv1 = sv1(-1) + [var = 1]|@state sv2 = sv2(-1) + [var = 1]|@vprior notsym"
cases(10, 2) = "@VPRIOR NOTSYM is not symmetric"
cases(11, 1) = "@signal y = sv1 + sv2 + [var = 1]|@state sv1 = sv1(-1) + [var = 1]|@state sv2 = sv2(-1) + [var = 1]|@vprior p0|@mprior m0"
cases(11, 2) = "@MPRIOR M0 is 3 x 1, not 2 long as the states want"
cases(12, 1) = "@signal y = sv1 + e1|@ename e1|@state sv1 = sv1(-1) + [var = 1]"
cases(12, 2) = "the error E1 has no variance"
cases(13, 1) = "@signal y = sv1 + [var = 1]|@state sv1 = sv1(-1) + [var = 1]|@ename e9|@evar var(e9) = 1"
cases(13, 2) = "the error E9 of @ENAME enters no equation"
cases(14, 1) = "@signal y = sv1 + [var = 1]|@state sv1 = sv1(-1) + [var = 1, ename = u]|@evar cov(u, e1) = 0"
cases(14, 2) = "@EVAR names the error E1, which no equation has"
cases(15, 1) = "@signal y = sv1 + [var = 1]|@state sv1 = sv1(-1) + [bogus = 1]"
cases(15, 2) = "holds no VAR = or ENAME = item"
cases(16, 1) = "@signal y = sv1 + [var = 1]"
cases(16, 2) = "no @STATE line"
cases(17, 1) = "@signal y = sv1 + [var = 1]|@state sv1 = sv1(-1) + [var = 1]|@observe y"
cases(17, 2) = "is no state-space line"
cases(18, 1) = "@signal y = sv1(-1) + [var = 1]|@state sv1 = sv1(-1) + [var = 1]"
cases(18, 2) = "a signal reads the current values of the states"
cases(19, 1) = "@signal y = sv1 + 2*e1|@ename e1|@evar var(e1) = 1|@state sv1 = sv1(-1) + [var = 1]"
cases(19, 2) = "does not add its error with coefficient 1"
cases(20, 1) = "@signal y = sv1 + [var = exp(c(1))]|@state sv1 = sv1(-1) + [var = 1]|@param c(5) 2"
cases(20, 2) = "@PARAM names C(5), which no line uses"
for !i = 1 to 20
  sspace s{!i}
  %lines = cases(!i, 1)
  while %lines <> ""
    !bar = @instr(%lines, "|")
    if !bar = 0 then
      %line = %lines
      %lines = ""
    else
      %line = @left(%lines, !bar - 1)
      %lines = @mid(%lines, !bar + 1)
    endif
    s{!i}.append {%line}
  wend
  call fails("s" + @str(!i) + ".ml", cases(!i, 2))
next

' Named errors with their variances and covariance estimate as inline ones.
sspace named
named.append @signal y = sv1 + e1
named.append @ename e1
named.append @evar var(e1) = exp(c(1))
named.append @state sv1 = sv1(-1) + [ename = u1]
named.append @evar var(u1) = exp(c(2))
sspace inline
inline.append @signal y = sv1 + [var = exp(c(1))]
inline.append @state sv1 = sv1(-1) + [var = exp(c(2))]
c = 0
named.ml
c = 0
inline.ml
call within("named errors as inline ones", named.@logl, inline.@logl, 1e-12)
call fails("inline.makegrads g1 g2 g3", "Invalid specification - MAKEGRADS names more series than the 2 coefficients")

' The members and views that need estimates.
sspace fresh
fresh.append @signal y = sv1 + [var = exp(c(1))]
fresh.append @state sv1 = sv1(-1) + [var = 1]
call fails("scalar l = fresh.@logl", "State space estimates are not valid")
call fails("matrix m = fresh.@sm_state", "State space estimates are not valid")
call fails("freeze(t) fresh.wald c(1)=0", "State space estimates are not valid")
call fails("freeze(t) fresh.coefcov", "State space estimates are not valid")
