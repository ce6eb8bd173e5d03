' Six series of 200 observations driven by two factors.
wfcreate u 200
rndseed 12345
series f1 = nrnd
series f2 = nrnd
series x1 = .8*f1 + .1*f2 + .5*nrnd
series x2 = .7*f1 + .2*f2 + .6*nrnd
series x3 = .6*f1 + .3*f2 + .6*nrnd
series x4 = .2*f1 + .7*f2 + .6*nrnd
series x5 = .1*f1 + .8*f2 + .5*nrnd
series x6 = .3*f1 + .5*f2 + .7*nrnd
group g x1 x2 x3 x4 x5 x6
