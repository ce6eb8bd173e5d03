' expect: Bollerslev-Wooldridge S.E. is not available with t-distributed errors
' Robust standard errors and t errors do not go together: the System
' refuses before estimating.
include _arch_simulated
system s2
s2.append y1 = c(1)
s2.append y2 = c(2)
s2.arch(tdist, h) @ccc c arch(1) garch(1) ' stops here
