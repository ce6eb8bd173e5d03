' MAKEGRAPH draws a solve's results as line graphs (one per variable with
' its series types, or one per type) named as asked; an empty list draws
' nothing and an unknown variable is an error.
include _model_checks

wfcreate(wf=graphs) a 2001 2010
series g = @trend
series cons = 0
series y = 0
model m1
m1.append cons = 10 + 0.5 * y
m1.append y = cons + g
m1.solve
m1.scenario(n, a=_h) "High"
m1.scenario(c) "Baseline"
m1.override g
series g_h = g + 10
m1.solve
m1.makegraph(a, c, d) gr1 @endog
m1.makegraph(c, g=s, t=pch) gr2 y cons
m1.makegraph gr3 y
for %g gr1 gr2 gr3
  if @isobject(%g) = 0 then
    seterr %g + " was not made"
  else
    if @len({%g}.@type) <> @len("GRAPH") or {%g}.@type <> "GRAPH" then
      seterr %g + " is a " + {%g}.@type
    endif
  endif
next
m1.makegraph gr4
if @isobject("gr4") then
  seterr "an empty list made a graph"
endif
call fails("m1.makegraph gr5 nosuch", "NOSUCH")

' After a stochastic solve the mean is drawn with a band: two standard
' deviations either side (S=S) or the confidence bounds (S=B).
m1.scenario "Baseline"
m1.solveopt(s=a)
m1.stochastic(r=50)
m1.solve
m1.makegraph(s=s) gr6 y
m1.makegraph(s=b, c) gr7 @endog
for %g gr6 gr7
  if @isobject(%g) = 0 then
    seterr %g + " was not made"
  endif
next
