' What the gradient and derivative views refuse, and the index form of a
' binary equation's derivatives: GMM has no gradients of its objective but
' shows its derivatives, as a table, as series and as a spreadsheet whose
' columns are the series;
' the quantile regression keeps its own gradients view.
include ../../../lang/tests/programs/_fn_checks
include _arch_reference

equation eqm.gmm y c x @ c x(-1)
call fails("freeze(tm) eqm.grads", "Not available with this estimation method")
call fails("eqm.makegrads mg1 mg2", "(GMM equation)")
freeze(tmd) eqm.derivs
if @len(tmd(1, 1)) <> @len("Derivatives of the Equation Specification") or tmd(1, 1) <> "Derivatives of the Equation Specification" then
  seterr "GMM derivatives table: " + tmd(1, 1)
endif

eqm.makederivs md1 md2
series gap = @abs(md2 + x)
call within("GMM derivative series", @max(gap), 0, 0)

series yb = y > 1
equation eqb.binary yb c x
freeze(tb) eqb.derivs
if @len(tb(1, 1)) <> @len("Derivatives of the Equation Index Specification") or tb(1, 1) <> "Derivatives of the Equation Index Specification" then
  seterr "binary derivatives title: " + tb(1, 1)
endif
if @instr(tb(4, 1), "Specification: INDEX = ") <> 1 then
  seterr "binary derivatives specification: " + tb(4, 1)
endif

freeze(ts) eqm.derivs(t)
%head = ts(1, 3)
if @len(%head) <> @len("C(2)") or %head <> "C(2)" then
  seterr "the spreadsheet's third column is headed [" + %head + "]"
endif
call within("the spreadsheet's derivative at obs 3", @val(ts(4, 3)), @elem(md2, "3"), 1e-5)
equation eql.ls y c x
freeze(tg) eql.grads(t)
eql.makegrads lg1 lg2
call within("the spreadsheet's gradient at obs 3", @val(tg(4, 3)), @elem(lg2, "3"), 1e-5)

equation eqq.qreg y c x
freeze(tq) eqq.grads
if @instr(tq(1, 1), "Gradients of the objective function at") <> 1 then
  seterr "quantile gradients table: " + tq(1, 1)
endif
call fails("eqq.makegrads qg1 qg2", "Not available with this estimation method")
