' ADF and COV as commands run the view of the series they name, as x.adf
' and a group's cov do; a name that is not a series stops the command.
include _independence_checks
wfcreate u 80
rndseed 7
series x = @cumsum(@nrnd)
series z = @nrnd
adf x
adf(lag=2) x
cov x z
scalar notaseries = 1
call fails("adf notaseries", "NOTASERIES")
