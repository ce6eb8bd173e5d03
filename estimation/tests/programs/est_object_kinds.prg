' Every place that reads a series, a group or a matrix refuses an object of
' any other kind with one error, and makes nothing: the estimation commands
' (LS, TSLS, ARCH, BINARY and its logit, ORDERED, CENSORED, COUNT, GLM, QREG,
' GMM, STEPLS, NLS by formula, the weights), the equation's tests and
' procedures, the graph commands, the descriptive views and the @-functions
' that read series, for a graph, a table, a text, a spool, an equation, a
' model, a system, a VAR, a state space, a likelihood object, a pool, a
' value map, a string, and (where numbers are read) an alpha series and a
' string. A graph holds its series as a group does, and once crashed the
' least-squares moments as a dependent variable and counted as no series at
' all among regressors; an alpha series was read as the page's scratch
' numbers, estimates and all. (The run-programs check that only counted
' errors reach standard error catches the sanitizers' reports.)
include ../../../lang/tests/programs/_fn_checks
wfcreate u 100
rndseed 7
series x1 = nrnd
series x2 = nrnd
series y0 = 1 + x1 + nrnd
series d0 = x1 + nrnd > 0
series n0 = @round(@abs(x1) * 3)
series p0 = @abs(y0) + 1
equation eq0.ls y0 c x1
graph kgr.line x1
freeze(kfz) eq0.output
table(2, 2) ktab
text ktxt
spool kspl
equation keq.ls y0 c x1
model kmod
kmod.append y0 = 2 * x1
system ksys
ksys.append y0 = c(1) + c(2) * x1
var kvar.ls 1 2 y0 x1
sspace kss
kss.append @signal y0 = sv1 + [var = 1]
kss.append @state sv1 = sv1(-1) + [var = 1]
logl kll
kll.append @logl ll0
pool kpool _a _b
valmap kvm
string kstr = "a"
alpha kal = @recode(x1 > 0, "a", "b")

' The kinds that hold no series; an alpha series is a series of texts.
%others = "kgr kfz ktab ktxt kspl keq kmod ksys kvar kss kll kpool kvm kstr"
' "_" stands for a blank and "#" for the object.
%estimation = "equation_t.ls_#_c_x1 equation_t.ls_y0_c_# equation_t.ls_y0_# equation_t.ls_y0_c_#(-1) "
%estimation = %estimation + "equation_t.tsls_y0_c_#_@_c_x1_x2 equation_t.tsls_y0_c_x1_@_c_# "
%estimation = %estimation + "equation_t.arch_y0_c_# equation_t.arch_#_c_x1 equation_t.binary_d0_c_# "
%estimation = %estimation + "equation_t.binary_#_c_x1 equation_t.binary(d=l)_d0_c_# equation_t.ordered_n0_c_# "
%estimation = %estimation + "equation_t.censored_y0_c_# equation_t.count_n0_c_# equation_t.glm_p0_c_# "
%estimation = %estimation + "equation_t.glm_#_c_x1 equation_t.qreg_y0_c_# equation_t.qreg_#_c_x1 "
%estimation = %estimation + "equation_t.ls_y0=c(1)+c(2)*# equation_t.ls_#=c(1)+c(2)*x1 equation_t.gmm_y0_c_x1_@_c_# "
%estimation = %estimation + "equation_t.stepls_y0_c_@_x1_# equation_t.ls(w=#)_y0_c_x1 equation_t.ls(fwgt=#)_y0_c_x1 "
%estimation = %estimation + "eq0.testadd_# eq0.testdrop_# eq0.omitted_# eq0.forecast_# eq0.fit_# "
%estimation = %estimation + "eq0.makeresids_# eq0.wald_# #.uroot"
%functions = "scalar_t=@mean(#) scalar_t=@obs(#) scalar_t=@sum(#) scalar_t=@stdev(#) scalar_t=@cor(x1,#) "
%functions = %functions + "scalar_t=@cov(#,x1) scalar_t=@quantile(#,0.5) series_t=@movav(#,3) "
%functions = %functions + "series_t=@movstdev(#,3) series_t=@cumsum(#) series_t=d(#) series_t=#(-1) "
%functions = %functions + "series_t=#+1 series_t=@pch(#) series_t=@rmean(#) matrix_t=@convert(#) stom(#,t)"
' Places that take texts too: an alpha series draws and joins groups.
%lists = "graph_t.line_# graph_t.scat_x1_# graph_t.xy_#_x1 line_# scat_x1_# group_t_x1_# stats_#"

' Each statement fails once; with makes = 0 it leaves no object T (a series
' or scalar declaration makes its object before the expression fails).
subroutine refused(string %forms, string %kinds, scalar makes)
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
      if @isobject("t") then
        if makes = 0 then
          call fail(%statement + " made T")
        endif
        delete t
      endif
    next
  next
endsub

call refused(%estimation, %others + " kal", 0)
call refused(%functions, %others + " kal", 1)
call refused(%lists, %others, 0)
' The views of the data objects, on kinds that have no such view.
call refused("#.hist", "kgr kfz ktab ktxt kspl kmod ksys kvar kss kll kpool kvm kstr kal", 0)
call refused("#.correl #.cov", "kgr kfz ktab ktxt kspl kmod ksys kss kll kvm kstr kal", 0)
call refused("#.stats", "kgr kfz ktab ktxt kspl kmod ksys kll kstr kal", 0)

' The messages: the object is named as no series, and an alpha series as
' texts in a specification.
call fails("equation t.ls kgr c x1", "KGR is not a series")
call fails("equation t.ls y0 c kgr", "KGR is not a series")
call fails("group t x1 kgr", "KGR is not a series")
call fails("stats ktab", "KTAB is not a series")
call fails("equation t.qreg y0 c kal", "Alpha series in specification - KAL")
call fails("equation t.count n0 c kal", "Alpha series in specification - KAL")
call fails("equation t.stepls y0 c @ x1 kal", "Alpha series in specification - KAL")
call fails("equation t.ls(w=kal) y0 c x1", "Numeric operator applied to string data")
call fails("series t = @movstdev(kstr, 3)", "Numeric operator applied to string data")
call fails("eq0.makeresids kal", "KAL already exists")
call fails("eq0.forecast kal", "KAL")
' An alpha series as the index of dummies is still read as texts: the
' dummy's coefficient is the difference of the two groups' means (in size).
equation ex.ls y0 c @expand(kal, @dropfirst)
smpl if x1 <= 0
scalar meana = @mean(y0)
smpl if x1 > 0
scalar gap = @mean(y0) - meana
smpl @all
call within("the size of the coefficient of a dummy of KAL", @abs(ex.@coefs(2)), @abs(gap), 1e-9)
