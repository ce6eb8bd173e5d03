' expect: Specification must include at least one ARCH or GARCH term
' FLEXM does not stand in for the variance terms: a specification without
' ARCH or GARCH terms is refused before any pair is fitted.
include _arch_simulated
smpl 1 200
series y3 = 0.5 * y1 - 0.3 * y2
system s3
s3.append y1 = c(1)
s3.append y2 = c(2)
s3.append y3 = c(3)
s3.arch(flexm) @diagvech c(indef) ' stops here
