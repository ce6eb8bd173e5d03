' The covariance view asks for its dialog with PROMPT, or when it is given
' no statistics; a program run has nobody to ask, so the words it was given
' stand: they run as typed, and words that name no statistic are the
' usual error.
' warns: Warning: BOGUS is an unrecognized statistic for COV
include ../../../data/tests/programs/_view_checks
include _covariance_data

freeze(t) g.cov(prompt, outfmt=list) corr
call celltext(t, 1, 1, "Covariance Analysis: Ordinary")
call celltext(t, 7, 3, "Correlation")

matrix(3, 2) m
m.fill 1, 2, 3, 5, 4, 9
' columns 1 2 3 and 5 4 9: r = sqrt(4/7)
m.cov(prompt, out=mp) corr
if @abs(mpcorr(1, 2) - @sqrt(4 / 7)) > 1e-12 then
  seterr "the matrix correlation from the given words is wrong"
endif

call fails("g.cov(prompt) bogus", "No statistics specified")
