' expect: NONE is an invalid option for IPS UROOT test
' The individual-root test needs individual intercepts: without exogenous
' terms the view stops, naming the option.
wfcreate a 1951 2000 4
rndseed 2
series x = @cumsum(nrnd)
x.uroot(ips, none) ' stops here
