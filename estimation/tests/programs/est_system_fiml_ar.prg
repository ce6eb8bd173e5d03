' expect: ARMA terms not allowed in this procedure
' FIML takes no AR error terms: the System says so instead of estimating.
include _klein_reference
system kar
kar.append cn = c(1) + c(2)*p + c(3)*p(-1) + c(4)*(wp+wg) + [ar(1)=c(13)]
kar.append i = c(5) + c(6)*p + c(7)*p(-1) + c(8)*k(-1)
kar.fiml ' stops here
