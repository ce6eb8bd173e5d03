' The influence statistics table: the observations of largest leverage
' chosen by SORT=H, shown in observation order or, with SORTDISP, largest
' first; the graphs; and the requests the view refuses.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _diag_checks
include _ls_small
include _influence_reference

equation eq1.ls y c x1 x2
' Rows: title, three header lines, rule, headings, rule, observations.
freeze(th) eq1.infstats(t, sort=h, rows=50) rstudent hatmatrix
call cellis(th, 6, 1, "Obs.")
call cellis(th, 6, 3, "RStudent")
call cellis(th, 6, 4, "Hat Matrix")
' Fewer observations than rows: all 25, in sample order.
call cellis(th, 8, 1, "1")
call cellis(th, 32, 1, "25")
call cellnear(th, 8, 2, ref_resid(1), 5e-6)
call cellnear(th, 8, 3, ref_rstudent(1), 5e-6)
call cellnear(th, 32, 4, ref_hat(25), 5e-6)

' Largest leverage first.
freeze(ts) eq1.infstats(t, sort=h, sortdisp) hatmatrix
!top = 1
for !i = 2 to 25
  if ref_hat(!i) > ref_hat(!top) then
    !top = !i
  endif
next
call cellis(ts, 8, 1, @str(!top))
call cellnear(ts, 8, 3, ref_hat(!top), 5e-6)

' One statistic alone.
freeze(tb) eq1.infstats(t) covratio
call cellis(tb, 6, 3, "COVRATIO")
call cellnear(tb, 8, 3, ref_covratio(1), 5e-6)

' Without arguments a program gets the graph of all the main statistics;
' G= names the DFBETAS graph, which then enters the page.
freeze(gm) eq1.infstats
eq1.infbetas(g=gb) _b
if @isobject("gb") = 0 or @isobject("x1_b") = 0 then
  seterr "INFBETAS(G=GB) _B names the graph GB and the series X1_B"
endif

' An expression's DFBETAS are named from GRAD and the suffix, the name
' formed becoming the next prefix.
equation ex.ls y = c(1) + c(2) * x1
ex.infbetas(t) _g
if @isobject("grad_g") = 0 or @isobject("grad_g_g") = 0 then
  seterr "the DFBETAS of an expression are GRAD_G and GRAD_G_G"
endif

' A graph together with a table is one spool: the graph, then the table.
freeze(sp) eq1.infstats(g, t) rstudent
if sp.@count <> 2 then
  seterr "INFSTATS(G, T) gives a spool of two members"
endif
call textscalar("sp.@objtype(1)", "GRAPH")
call textscalar("sp.@objtype(2)", "TABLE")

' Least squares only.
equation et.tsls y c x1 @ c x2
call fails("et.infstats", "Not available with this estimation method")
equation eq0
call fails("freeze(t0) eq0.infstats", "Equation estimates are not valid")
