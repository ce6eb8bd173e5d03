' Every procedure that writes numbers into a series it is given by name
' refuses a name that belongs to an object that takes no numbers, with one
' error, and leaves the object as it was: an alpha series (whose numeric
' part is the page's scratch data: the numbers were written there and lost,
' and the run reported success), a table, a matrix, a scalar, a graph and
' an equation, for MAKEGRADS, MAKEDERIVS, MAKEGARCH, MAKERESIDS, FIT and
' FORECAST of an equation, MAKERESIDS of a VAR and of a system, the
' Hodrick-Prescott filter and a model's solution series. The same names
' free of objects get their series.
include ../../../lang/tests/programs/_fn_checks
wfcreate q 2000 2030
rndseed 11
series x1 = nrnd
series y0 = 1 + x1 + nrnd
series y1 = 0.5 * y0(-1) + x1 + nrnd
equation eq0.ls y0 c x1
equation eqa.arch y0 c x1
var var0.ls 1 1 y0 y1
system sys0
sys0.append y0 = c(1) + c(2) * x1
sys0.append y1 = c(3) + c(4) * y0(-1)
sys0.ls
model m0
m0.append y0 = 1 + 2 * x1
alpha kal = "kept"
table(2, 2) ktab
ktab(1, 1) = "kept"
matrix(2, 2) kmat = 7
scalar ksc = 7
graph kgr.line x1
equation keq.ls y0 c x1

' "#" stands for the object and "_" for a blank.
%forms = "eq0.makegrads_#_g2 eq0.makederivs_#_d2 eqa.makegarch_# eq0.makeresids_# eq0.fit_# eq0.forecast_# "
%forms = %forms + "var0.makeresids_#_r2 sys0.makeresids_#_r2 x1.hpf_#"
%kinds = "kal ktab kmat ksc kgr keq"

' Each statement fails once and leaves every object of the kinds as it was.
subroutine refused(string %forms, string %kinds)
  for !f = 1 to @wcount(%forms)
    for !k = 1 to @wcount(%kinds)
      %statement = @replace(@replace(@word(%forms, !f), "#", @word(%kinds, !k)), "_", " ")
      clearerrs
      setmaxerrs 2
      {%statement}
      !count = @errorcount
      clearerrs
      setmaxerrs 1
      if !count <> 1 then
        call fail(%statement + " gave " + @str(!count) + " errors, not 1")
      endif
      call unchanged(%statement)
    next
  next
endsub

subroutine unchanged(string %after)
  if kal.@type <> "ALPHA" or kal(5) <> "kept" then
    call fail("KAL changed after " + %after)
  endif
  if ktab.@type <> "TABLE" or ktab(1, 1) <> "kept" then
    call fail("KTAB changed after " + %after)
  endif
  if kmat.@type <> "MATRIX" or kmat(2, 2) <> 7 or ksc.@type <> "SCALAR" or ksc <> 7 then
    call fail("KMAT or KSC changed after " + %after)
  endif
  if kgr.@type <> "GRAPH" or keq.@type <> "EQUATION" then
    call fail("KGR or KEQ changed after " + %after)
  endif
endsub

call refused(%forms, %kinds)

' A model's solution series: Y0_0 held by an alpha series stops the solve.
alpha y0_0 = "kept"
call fails("m0.solve", "Y0_0 already exists")
if y0_0.@type <> "ALPHA" or y0_0(3) <> "kept" then
  call fail("the solve changed the alpha series Y0_0")
endif
delete y0_0
m0.solve
call within("the solution of Y0 once the name is free", y0_0(3), 1 + 2 * x1(3), 1e-6)

' The messages name the object.
call fails("eqa.makegarch kal", "KAL already exists")
call fails("eq0.makederivs kal", "KAL already exists")
call fails("x1.hpf kal", "KAL already exists and is a different type")

' Free names get numeric series with the numbers: the residuals of the
' equation, and the conditional variance is positive.
eq0.makeresids r0
call within("MAKERESIDS into a free name", r0(4), y0(4) - eq0.@coefs(1) - eq0.@coefs(2) * x1(4), 1e-10)
eqa.makegarch h0
if r0.@type <> "SERIES" or h0.@type <> "SERIES" or @min(h0) <= 0 then
  call fail("MAKERESIDS or MAKEGARCH made no numeric series")
endif
