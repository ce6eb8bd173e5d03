' The group procedure FACTOR: a factor object estimated from the group's
' members with the options of the factor estimation, into the factor object
' its argument names or, without one, an untitled object (which a run
' without windows does not keep). The numbers are R's, from
' factor_group_reference.R on the same data: factanal's maximum likelihood
' solution of the correlation matrix, unrotated, and principal factors of
' the covariance matrix computed from its eigenvectors. Loadings are
' compared in absolute value: each factor's sign is arbitrary.
include ../../../lang/tests/programs/_fn_checks
wfopen data/factor_six.csv
group g x1 x2 x3 x4 x5 x6

' Maximum likelihood, the default method, on the correlation matrix.
g.factor(n=2, conv=1e-12) ff
if ff.@method <> "ML" or ff.@nfactors <> 2 or ff.@obs <> 200 then
  call fail("the named ML factor object")
endif
call nearmatrix("@transpose(ff.@unique)", 1, 6, "0.310048280605 0.425279629864 0.391201256064 0.534282466248 0.204263906470 0.689633972251", 1e-6)
call nearmatrix("@abs(ff.@loadings)", 6, 2, "0.624168031372 0.548056555426 0.661841744795 0.369710528567 0.711302527051 0.320698392687 0.656207063857 0.187376155121 0.684524430579 0.571981116313 0.537248940879 0.147409643415", 1e-6)
' The discrepancy is factanal's objective; its statistic, Bartlett's
' chi-square on 4 d.f., counts n - 1 observations where ours counts the
' n of a covariance without d.f. correction: (n - (2p + 4m + 5)/6) F.
call within("ff.@objective", ff.@objective, 0.0238896825336, 1e-7)
call within("ff.@bartlett", ff.@bartlett * (199 - 25/6) / (200 - 25/6), 4.65450648029, 1e-6)
if ff.@chisqdf <> 4 then
  call fail("chi-square d.f.")
endif

' A member that is an expression is analysed as the series it makes: a
' rescaled series leaves the correlation matrix, and so the estimates, as
' they were.
group gs x1 x2*2 x3 x4 x5 x6
gs.factor(n=2, conv=1e-12) fs
if fs.@nvars <> 6 then
  call fail("the expression member was dropped")
endif
call nearmatrix("@transpose(fs.@unique)", 1, 6, "0.310048280605 0.425279629864 0.391201256064 0.534282466248 0.204263906470 0.689633972251", 1e-6)

' Principal factors of the covariance matrix, re-estimating the same object.
g.factor(method=pf, n=2, cov=cov) ff
if @len(ff.@method) <> @len("PF") or ff.@method <> "PF" then
  call fail("the re-estimated method")
endif
call nearmatrix("@abs(ff.@loadings)", 6, 2, "0.615706945020 0.327089421692 0.642492901655 0.232533584989 0.669453907870 0.139275599695 0.523194835672 0.274914843842 0.428347167283 0.429850317591 0.460255803861 0.252189776641", 1e-9)
call nearmatrix("@transpose(ff.@unique)", 1, 6, "0.330458877010 0.378997912415 0.323127666658 0.383176029797 0.338025626661 0.562300479933", 1e-9)

' Untitled: estimated, then not kept, since no window takes it.
!before = @wcount(@wlookup("*", "factor"))
g.factor(method=pf, n=1)
if @wcount(@wlookup("*", "factor")) <> !before then
  call fail("an untitled factor object was kept")
endif

' The likely mistakes: a name held by a series, two names, an empty group,
' an estimation that cannot run, a method the option cannot name (principal
' components is a factor method but no "method=" word), the dialog in a run
' without windows; none leaves a factor object behind.
call fails("g.factor(n=2) x1", "already exists and is of the wrong type")
call fails("g.factor(n=2) f1 f2", "Too many arguments")
group empty
call fails("empty.factor(n=1) f3", "Illegal variable list")
call fails("g.factor(n=6) f4", "number of factors to extract is too large")
call fails("g.factor(method=pcomp) f5", "METHOD=PCOMP is an invalid option")
call fails("g.factor(?) f6", "Incomplete command in batch mode")
if @isobject("f1") or @isobject("f3") or @isobject("f4") or @isobject("f5") or @isobject("f6") or @wcount(@wlookup("*", "factor")) <> 2 then
  call fail("a failed FACTOR left an object")
endif
