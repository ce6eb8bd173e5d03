' A mistyped option of a graph command, a graph view, a graph procedure or
' the SAVE of an output object is named, never dropped in silence: the
' graph words warn and do their work as without it (the graph, saved as
' EPS, has the same bytes as the graph made without the mistyped option);
' the SAVE of a table, a spool and a text refuse it with error 1014 and
' write no file. Each warning is declared below.
' warns: Warning: MLT is an unrecognized option for LINE and is ignored
' warns: Warning: KK=N is an unrecognized option for KERNEL and is ignored
' warns: Warning: ANCOR=0 is an unrecognized option for HIST and is ignored
' warns: Warning: ZZ is an unrecognized option for KERNFIT and is ignored
' warns: Warning: STAK is an unrecognized option for BAR and is ignored
' warns: Warning: ZZR is an unrecognized option for GRAPH and is ignored
' warns: Warning: ROTAT is an unrecognized option for BAR and is ignored
' warns: Warning: ABB=HIST is an unrecognized option for SCAT and is ignored
' warns: Warning: MULTT is an unrecognized option for LINE and is ignored
' warns: Warning: SS is an unrecognized option for DISTPLOT and is ignored
' warns: Warning: PANL=MEAN is an unrecognized option for BOXPLOT and is ignored
' warns: Warning: COLR is an unrecognized option for SAVE and is ignored
' warns: Warning: CC is an unrecognized option for METAFILE and is ignored
' warns: Warning: O is an unrecognized option for PS and is ignored
' warns: Warning: BLD is an unrecognized option for TEMPLATE and is ignored
' warns: Warning: KEP is an unrecognized option for ADDTEXT and is ignored
' warns: Warning: OF is an unrecognized option for LEGEND and is ignored
' warns: Warning: AB=KERNL is an unrecognized option for LINE and is ignored
' warns: Warning: U=INCHS is an unrecognized option for SAVE and is ignored
' warns: Warning: K=Z is an unrecognized option for DISTDATA and is ignored
' warns: Warning: BINS=5 is an unrecognized option for HIST and is ignored
' warns: Warning: STK is an unrecognized option for BAR and is ignored
' warns: Warning: STCK is an unrecognized option for AREA and is ignored
' warns: Warning: NOFT is an unrecognized option for LVAGEPLOT and is ignored
' warns: Warning: KRNL=N is an unrecognized option for DISTDATA and is ignored
' warns: Warning: BNW=0.5 is an unrecognized option for DISTDATA and is ignored
' warns: Warning: NGIRD=20 is an unrecognized option for DISTDATA and is ignored
' warns: Warning: ZZ is an unrecognized option for AXIS and is ignored
' warns: Warning: ZLEFT is an unrecognized option for SCALE and is ignored
' warns: Warning: ZZ is an unrecognized option for TYPE and is ignored
' warns: Warning: ZZ is an unrecognized option for ALIGN and is ignored
' warns: Warning: COLR(RED) is an unrecognized option for SHADE and is ignored
' warns: Warning: ZZ is an unrecognized option for OPTIONS and is ignored
' warns: Warning: ZZ is an unrecognized option for SETUPDATE and is ignored
' warns: Warning: ZZ is an unrecognized option for SETFONT and is ignored
' warns: Warning: ZZ is an unrecognized option for GRAPH and is ignored
include _graph_checks
wfcreate a 1990 2009
rndseed 2027
series x = nrnd
series y = x + nrnd
series w = 2 * y - nrnd
group gr x y w
matrix(20, 2) mx
mx.fill(b=c) 1, 4, 2, 8, 5, 7, 3, 9, 6, 10, 12, 11, 15, 13, 14, 20, 16, 19, 17, 18, 2, 1, 4, 3, 6, 5, 8, 7, 10, 9, 12, 11, 14, 13, 16, 15, 18, 17, 20, 19

' Two files that are not the same, line by line.
subroutine differentfile(string %a, string %b)
  for %sf_t sf_a sf_b
    if @isobject(%sf_t) then
      delete {%sf_t}
    endif
    text {%sf_t}
  next
  sf_a.append(file) {%a}
  sf_b.append(file) {%b}
  if sf_a.@linecount = sf_b.@linecount then
    !df_same = 1
    for !sf_i = 1 to sf_a.@linecount
      if sf_a.@line(!sf_i) <> sf_b.@line(!sf_i) then
        !df_same = 0
      endif
    next
    if !df_same = 1 then
      call fail(%a + " and " + %b + " are the same")
    endif
  endif
endsub

' The file's lines, the same in both files.
subroutine samefile(string %a, string %b)
  for %sf_t sf_a sf_b
    if @isobject(%sf_t) then
      delete {%sf_t}
    endif
    text {%sf_t}
  next
  if @fileexist(%a) = 0 or @fileexist(%b) = 0 then
    call fail(%a + " or " + %b + " was not written")
    return
  endif
  sf_a.append(file) {%a}
  sf_b.append(file) {%b}
  if sf_a.@linecount <> sf_b.@linecount or sf_a.@linecount < 10 then
    call fail(%a + " has " + @str(sf_a.@linecount) + " lines, " + %b + " " + @str(sf_b.@linecount))
    return
  endif
  for !sf_i = 1 to sf_a.@linecount
    if sf_a.@line(!sf_i) <> sf_b.@line(!sf_i) then
      call fail(%a + " and " + %b + " differ at line " + @str(!sf_i))
      return
    endif
  next
endsub

' The graph commands and the GRAPH declaration.
line(n=g1, m, mlt) x y
line(n=g1ok, m) x y
g1.save(t=eps) g1
g1ok.save(t=eps) g1ok
call samefile("g1.eps", "g1ok.eps")
graph g2.bar(s, stak) x y
graph g2ok.bar(s) x y
g2.save(t=eps) g2
g2ok.save(t=eps) g2ok
call samefile("g2.eps", "g2ok.eps")
graph(zzr) g2b.bar(s) x y
g2b.save(t=eps) g2b
call samefile("g2b.eps", "g2ok.eps")
distplot(n=g6, s, ss) x y @ hist kernel
distplot(n=g6ok, s) x y @ hist kernel
g6.save(t=eps) g6
g6ok.save(t=eps) g6ok
call samefile("g6.eps", "g6ok.eps")
' The arguments of an element after @: one that no reader of the
' element's layer asks for is named, and the layer is drawn as without it.
distplot(n=gel1) x @ hist(binw=silverman, ancor=0) kernel(kk=n, k=u, b=0.4)
distplot(n=gel1ok) x @ hist(binw=silverman) kernel(k=u, b=0.4)
gel1.save(t=eps) gel1
gel1ok.save(t=eps) gel1ok
call samefile("gel1.eps", "gel1ok.eps")
' FILL and NOFILL are read as a pair, silently: FILL wins in either order.
distplot(n=gfn1) x @ hist(nofill, fill) kernel(fill, nofill, b=0.4)
distplot(n=gfn2) x @ hist(fill, nofill) kernel(nofill, fill, b=0.4)
distplot(n=gfnok) x @ hist(fill) kernel(fill, b=0.4)
for %g gfn1 gfn2 gfnok
  {%g}.save(t=eps) {%g}
next
call samefile("gfn1.eps", "gfnok.eps")
call samefile("gfn2.eps", "gfnok.eps")
scat(n=gel2) x y @ linefit(yl) kernfit(b=0.3, zz)
scat(n=gel2ok) x y @ linefit(yl) kernfit(b=0.3)
gel2.save(t=eps) gel2
gel2ok.save(t=eps) gel2ok
call samefile("gel2.eps", "gel2ok.eps")

' The graph views of a series, a group and a matrix.
freeze(g3) x.bar(rotate, rotat)
freeze(g3ok) x.bar(rotate)
g3.save(t=eps) g3
g3ok.save(t=eps) g3ok
call samefile("g3.eps", "g3ok.eps")
freeze(hs) x.hist(bins=5)
freeze(hsok) x.hist
hs.save(t=eps) hs
hsok.save(t=eps) hsok
call samefile("hs.eps", "hsok.eps")
freeze(g4) gr.scat(ab=hist, abb=hist)
freeze(g4ok) gr.scat(ab=hist)
g4.save(t=eps) g4
g4ok.save(t=eps) g4ok
call samefile("g4.eps", "g4ok.eps")
freeze(g5) mx.line(mult, multt)
freeze(g5ok) mx.line(mult)
g5.save(t=eps) g5
g5ok.save(t=eps) g5ok
call samefile("g5.eps", "g5ok.eps")
freeze(g7) gr.boxplot(rotate, panl=mean)
freeze(g7ok) gr.boxplot(rotate)
g7.save(t=eps) g7
g7ok.save(t=eps) g7ok
call samefile("g7.eps", "g7ok.eps")
' A value outside a word's list is named too, and the graph is made as
' without the option.
line(n=gv, ab=kernl) x y
line(n=gvok) x y
gv.save(t=eps, w=3, u=inchs) gv
gvok.save(t=eps, w=3) gvok
call samefile("gv.eps", "gvok.eps")
x.distdata(dtype=kernel, k=z, ngrid=41) dkz
x.distdata(dtype=kernel, ngrid=41) dkzok
if @max(@abs(dkz - dkzok)) <> 0 then
  call fail("a kernel word outside the list changed the density")
endif
' The words a graph word reads by a letter or in another spelling stay
' silent: a name by a setting that begins with N, mult= and data=.
bar(name=g8, mult=m, data=mean, favorlegend, rowwithin=1, elemcommon=0, wf, d) x y
call isgraph("g8")

' The type words of a frozen graph and of a live graph.
freeze(fz) gr.line
freeze(fzok) gr.line
fz.bar(s, stk)
fzok.bar(s)
fz.save(t=eps) fz
fzok.save(t=eps) fzok
call samefile("fz.eps", "fzok.eps")
line(n=lv) x y
line(n=lvok) x y
lv.area(s, stck)
lvok.area(s)
lv.save(t=eps) lv
lvok.save(t=eps) lvok
call samefile("lv.eps", "lvok.eps")
fz.line(t=modern, nt, reset, bold, wide, axis, leg, d)
lvok.setupdate(off)
lvok.scat(b, x)

' The graph's procedures.
g1.save(t=eps, -c, land, colr) g1c
g1.save(t=eps, -c, land) g1cok
call samefile("g1c.eps", "g1cok.eps")
g1.metafile(o, cc) mf
if @fileexist("mf.wmf") = 0 then
  call fail("METAFILE(O) beside a mistyped option wrote no Windows metafile")
endif
g1.ps(c, o) ps1
g1.ps(c) ps1ok
call samefile("ps1.eps", "ps1ok.eps")
line(n=t1) x y
line(n=t2) x y
t1.template(b, bld) modern
t2.template(b) modern
t1.addtext(t, kep) "Mistyped"
t2.addtext(t) "Mistyped"
t1.legend(l, of)
t2.legend(l)
t1.save(t=eps) t1
t2.save(t=eps) t2
call samefile("t1.eps", "t2.eps")

' The procedures whose options are an axis, an element's number or a
' layout: a word among them that no row takes is named, and the graph is
' as without it (a mistyped axis leaves every axis, as no axis does).
line(n=p1) x y
line(n=p2) x y
p1.axis(left, zz) range(-5, 5)
p2.axis(left) range(-5, 5)
p1.scale(zleft) grid
p2.scale grid
' SETELEM and NAME refuse a word no row takes, and change nothing
call fails("p1.setelem(2, zz) lcolor(blue)", "ZZ is an unrecognized option for SETELEM")
call fails("p1.name(1, zz) Other", "ZZ is an unrecognized option for NAME")
p1.setelem(2) lcolor(red) lwidth(2)
p2.setelem(2) lcolor(red) lwidth(2)
p1.name(1) First series
p2.name(1) First series
p1.type(s, zz) bar
p2.type(s) bar
p1.save(t=eps) p1
p2.save(t=eps) p2
call samefile("p1.eps", "p2.eps")
line(m, n=ma1) x y w
line(m, n=ma2) x y w
ma1.align(2, 1, 0.5, zz)
ma2.align(2, 1, 0.5)
ma1.save(t=eps) ma1
ma2.save(t=eps) ma2
call samefile("ma1.eps", "ma2.eps")
line(n=p4) x y
line(n=p5) x y
p4.shade(s, b, colr(red), color(ltgray)) 1995 1998
p5.shade(s, b, color(ltgray)) 1995 1998
p4.options(-b, zz) linepat
p5.options(-b) linepat
p4.setupdate(manual, zz)
p5.setupdate(manual)
p4.setfont(zz) axes(10)
p5.setfont axes(10)
' the graph's own view takes no options
p4.graph(zz)
p4.save(t=eps) p4
p5.save(t=eps) p5
call samefile("p4.eps", "p5.eps")
bar(n=s1) x y
bar(n=s2) x y
' SORT reads every option as a key: a setting is refused
call fails("s1.sort(1, desc=1)", "DESC=1 is an unrecognized option for SORT")
s1.sort(-1)
s2.sort(-1)
' SETOBSLABEL refuses a word it does not know, as it did the first one
call fails("s1.setobslabel(current, zz)", "ZZ is an unrecognized option for SETOBSLABEL")
s1.save(t=eps) s1
s2.save(t=eps) s2
call samefile("s1.eps", "s2.eps")
' the options are read: the graphs differ from the graphs made without them
line(n=p6) x y
p6.save(t=eps) p6
call differentfile("p4.eps", "p6.eps")
bar(n=s3) x y
s3.save(t=eps) s3
call differentfile("s1.eps", "s3.eps")
line(n=p3) x y
p3.save(t=eps) p3
call differentfile("p1.eps", "p3.eps")
line(m, n=ma3) x y w
ma3.save(t=eps) ma3
call differentfile("ma1.eps", "ma3.eps")

' An equation's graph views: LVAGEPLOT warns, CELLIPSE refuses.
equation eq.ls y c x w
freeze(lp) eq.lvageplot(nofit, noft)
freeze(lpok) eq.lvageplot(nofit)
lp.save(t=eps) lp
lpok.save(t=eps) lpok
call samefile("lp.eps", "lpok.eps")
call fails("freeze(el) eq.cellipse(size=0.9, lvl=0.5) c(2), c(3)", "LVL=0.5 is an unrecognized option for CELLIPSE")
if @isobject("el") then
  call fail("a refused CELLIPSE made el")
endif
freeze(el) eq.cellipse(level="0.9 0.95", i=shade, dist=f) c(2), c(3)
call isgraph("el")

' DISTDATA: the same matrix as without the mistyped option; the words the
' distribution graphs' readers take, a number alone among them, are silent.
x.distdata(dtype=kernel, k=n, ngrid=41, krnl=n) dk
x.distdata(dtype=kernel, k=n, ngrid=41) dkok
x.distdata(dtype=hist, binw=0.25, anchor=0, bnw=0.5) dh
x.distdata(dtype=hist, binw=0.25, anchor=0) dhok
for %m dk dh
  if @rows({%m}) <> @rows({%m}ok) or @rows({%m}) < 5 or @max(@abs({%m} - {%m}ok)) <> 0 then
    call fail(%m + " differs from the matrix made without the mistyped option")
  endif
next
x.distdata(dtype=kernel, k=e, x, b=0.5, b, ends=0.1, 51, fill, lgnd=none) dk2
x.distdata(dtype=quantile, q=b, dist=normal, p1=0, noline) dq
x.distdata(dtype=cdf, ci=0.9, noci, leg=short) dc
x.distdata(dtype=theory, dist=normal, c=1e-6, m=50, b, s, -showopts) dt
x.distdata(dtype=ash, binw=0.5, nshifts=4, scale=dens, rightclosed, nofill) da
group g2s x y
g2s.distdata(dtype=kerndist, k=n, ngrid=50, ngird=20) kz
g2s.distdata(dtype=kerndist, k=n, ngrid=50) kzok
for %k 01 02
  %m = "kz" + %k
  %o = "kzok" + %k
  if @rows({%m}) <> 50 or @rows({%m}) <> @rows({%o}) or @max(@abs({%m} - {%o})) <> 0 then
    call fail(%m + " differs from " + %o)
  endif
next
g2s.distdata(dtype=nnfit, mult=pairs, b=0.5, neval=30, m=1, u, s, lgnd=none) nz
g2s.distdata(dtype=empqq, q=b, noline) qz
g2s.distdata(dtype=kernfit, d=1, b=0.5, 40, x) fz
if @rows(dk2) <> 51 then
  call fail("a number alone gave " + @str(@rows(dk2)) + " grid points, not 51")
endif

' The SAVE of a table, a spool and a text refuse a word no row takes, and
' take the words their readers read by the first letter.
table(2, 2) tb
tb(1, 1) = "a"
tb(2, 2) = 1.23456789
call fails("tb.save(t=csv, zqq) tbad", "ZQQ is an unrecognized option for SAVE")
' N, R, S and T take their values after "=": a word alone that begins
' with N is no NA text.
call fails("tb.save(nosuch) tbn", "NOSUCH is an unrecognized option for SAVE")
call fails("tb.save(t=csv, range) tbr", "RANGE is an unrecognized option for SAVE")
spool sp
sp.append tb
call fails("sp.save(titl) spbad", "TITL is an unrecognized option for SAVE")
text tx
tx.append "one line"
call fails("tx.save(zz) txbad", "ZZ is an unrecognized option for SAVE")
for %f tbad.csv tbn.csv tbr.csv spbad.txt txbad.txt
  if @fileexist(%f) then
    call fail("a refused save wrote " + %f)
  endif
next
tb.save(t=csv, -f) tbok
tb.save(type=csv, full) tbfull
sp.save(title, -comment) spok
tx.save(type=rtf) txok
for %f tbok.csv tbfull.csv spok.txt txok.rtf
  if @fileexist(%f) = 0 then
    call fail(%f + " was not written")
  endif
next
