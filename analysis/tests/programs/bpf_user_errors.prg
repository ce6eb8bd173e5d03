' The mistakes users make with the band-pass procedure: options it does not
' know, a missing MA vector, periods or a lag it cannot use, an MA order
' above the lag, outputs it may not write, a gap, too few observations, a
' noise model that makes the system singular, a panel page.
include _filter_checks
wfcreate a 1901 1930
series x = @trend + @sin(@trend)
call fails("x.bpf(type=xx) cy", "TYPE=XX is an unrecognized option for BANDPASS")
call fails("x.bpf(iorder=2) cy", "IORDER=2 is an unrecognized option for BANDPASS")
call fails("x.bpf(lag=abc) cy", "LAG=ABC is an unrecognized option for BANDPASS")
call fails("x.bpf(smooth) cy", "SMOOTH is an unrecognized option for BANDPASS")
call fails("x.bpf(ma=nosuch) cy", "NOSUCH was not found")
call fails("x.bpf(type=cffix, low=6, high=-1) cy", "Upper and lower limits of periods to pass not correctly specified")
call fails("x.bpf(low=8, high=2) cy", "Upper and lower limits of periods to pass not correctly specified")
call fails("x.bpf(lag=0) cy", "Fixed length filters require a positive truncation lag")
vector(3) theta
theta.fill 1, 0.5, 0.25
call fails("x.bpf(type=cffix, ma=theta, lag=1) cy", "MA order cannot exceed fixed lag length")
call fails("x.bpf x", "Source and destination cannot be the same")
matrix(2, 2) m
call fails("x.bpf(w=x) cy", "X already exists and is a different type")
call fails("x.bpf m", "M already exists and is a different type")
vector(2) zeros
call fails("x.bpf(type=cfasym, ma=zeros) cy", "Near singular matrix")
smpl 1901 1910
call fails("x.bpf(lag=5) cy", "Insufficient number of observations")
smpl @all
series g = x
g(12) = na
call fails("g.bpf cy", "Procedure requires a continuous sample")
if @isobject("cy") then
  seterr "a failed filter stored its cycle"
endif
wfcreate a 1990 1999 3
series p = @trend
call fails("p.bpf cy", "This view is not available for panel data")
