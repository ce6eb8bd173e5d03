' The cases an analyst meets with LOCAL subroutines, each written to the
' text OUT and printed at the end (the .stdout beside this program holds what
' the run must print): a parameter for a series changed in the routine; a
' scalar, string, matrix and vector parameter; a parameter named as a page
' object; an expression argument; a routine that deletes, renames or copies
' its argument; a parameter passed on to another LOCAL routine and to a
' global one; recursion; an error inside the routine; a routine that
' estimates, whose C and RESID are the page's; a routine that shows or
' freezes an object through its parameter; @isobject, @name and @wlookup of a
' parameter inside the routine; and one routine called many times with page
' objects made and deleted between the calls. The checks the Parts decide
' stop the run with a message of their own.
include _fn_checks
wfcreate u 6
text out
series x = @trend + 1
series y = 100
scalar total = 0

subroutine note(string %line)
  out.append {%line}
endsub

' -- a series parameter changed in the routine, and a page object of the
' parameter's name (Y) left alone
subroutine local double(series y)
  y = y * 2
  y(1) = -1
endsub
call double(x)
if x(1) <> -1 or x(6) <> 12 or y(1) <> 100 then
  call fail("the series parameter: x(1) " + @str(x(1)) + " x(6) " + @str(x(6)) + " y(1) " + @str(y(1)))
endif
call note("series x " + @str(x(1)) + " " + @str(x(2)) + " " + @str(x(6)) + " y " + @str(y(1)))

' -- scalar, string, matrix and vector parameters
subroutine local kinds(scalar s, string t, matrix m, vector v, string %u)
  s = s + 1
  t = t + "-x"
  m(1, 2) = 9
  v(3) = 7
  %u = %u + "-u"
endsub
scalar sc = 1
string st = "abc"
matrix(2, 2) mt = 1
vector(3) vc = 2
%text = "var"
call kinds(sc, st, mt, vc, %text)
if sc <> 2 or st <> "abc-x" or mt(1, 2) <> 9 or mt(2, 2) <> 1 or vc(3) <> 7 or vc(1) <> 2 or %text <> "var-u" then
  call fail("the kinds: " + @str(sc) + " " + st + " " + @str(mt(1, 2)) + " " + @str(vc(3)) + " " + %text)
endif
call note("kinds " + @str(sc) + " " + st + " " + @str(mt(1, 2)) + " " + @str(vc(3)) + " " + %text)
' a number to the scalar parameter and a literal to the string variable
call kinds(5, st, mt, vc, "lit2")
call note("kinds of values " + @str(mt(1, 2)) + " " + @str(vc(3)) + " " + st + " " + @str(sc))
' a text for the string object: a string of the call's own, changed there
' and gone with it
subroutine local literal(string t, string %r)
  t = t + "-y"
  %r = %r + " " + t + " " + @str(@isobject("t"))
endsub
%lit = ""
call literal("lit", %lit)
call literal(st + "+", %lit)
call note("kinds of a literal " + %lit + " st " + st)

' -- shadowing: the parameter S stands for the argument; the page's S is
' not touched, nor seen
scalar s = 50
scalar other = 3
subroutine local shadows(scalar s)
  s = s * 10
  !sees = @isobject("other")
endsub
call shadows(other)
call note("shadow s " + @str(s) + " other " + @str(other))
if s <> 50 or other <> 30 then
  call fail("shadowing: s " + @str(s) + " other " + @str(other))
endif

' -- expression arguments go in as values
subroutine local addto(scalar k, scalar sum)
  sum = sum + k
  k = 0
endsub
!i = 4
call addto(!i * 2, total)
call addto(@sum(x) + 1, total)
call note("expressions total " + @str(total) + " i " + @str(!i))
series xe = x
subroutine local bumpseries(series z)
  z = z + 1000
endsub
call bumpseries(xe + 1)
call note("series expression xe(2) " + @str(xe(2)))

' -- a routine that deletes, renames or copies its argument
subroutine local deleteit(series z)
  delete z
endsub
series gone = 1
call deleteit(gone)
call note("deleted " + @str(@isobject("gone")))
if @isobject("gone") then
  call fail("the argument deleted in the LOCAL routine is still there")
endif

' a rename reaches the argument, which the parameter still stands for; a
' name the page holds, hidden in the routine, is refused
subroutine local renameit(series z, string %r)
  rename z renamed
  z = z + 1
  setmaxerrs 2
  rename z taken
  %r = @lasterrstr
  clearerrs
  setmaxerrs 1
endsub
series torename = 3
series taken = 0
%renamed = ""
call renameit(torename, %renamed)
call note("renamed: old " + @str(@isobject("torename")) + " new " + @str(@isobject("renamed")) + " " + @str(renamed(1)) + " | " + %renamed)
if @isobject("torename") or renamed(1) <> 4 or taken(1) <> 0 then
  call fail("the rename of the argument in the LOCAL routine")
endif
' and in a global routine, whose parameter also stands for the object
' under its new name
subroutine globalrename(series z)
  rename z grenamed
  z = z + 1
endsub
series gtorename = 3
call globalrename(gtorename)
call note("global renamed: old " + @str(@isobject("gtorename")) + " new " + @str(grenamed(1)) + " z " + @str(@isobject("z")))

subroutine local copyit(series z)
  copy z zcopy
  !copied = @isobject("zcopy")
  zcopy = zcopy + 1
  z = zcopy
endsub
series tocopy = 5
call copyit(tocopy)
call note("copied: local copy gone " + @str(@isobject("zcopy")) + " tocopy " + @str(tocopy(1)))
if @isobject("zcopy") then
  call fail("the LOCAL routine's copy outlived it")
endif

' -- a parameter passed on to another LOCAL routine and to a global one,
' which sees the page's objects
subroutine local outer(scalar a, series w)
  call inner(a, w)
  call globalinner(a, w)
endsub
subroutine local inner(scalar b, series v)
  b = b + 1
  v = v + 1
endsub
subroutine globalinner(scalar b, series v)
  b = b * 100
  v = v * 100
  scalar madebyglobal = b
endsub
scalar nested = 1
series wn = 1
call outer(nested, wn)
call note("nested " + @str(nested) + " wn " + @str(wn(1)) + " madebyglobal " + @str(@isobject("madebyglobal")))
' a global subroutine works on the page's own objects, its parameters
' among them, also when a LOCAL one calls it
if nested <> 200 or wn(1) <> 200 or @isobject("madebyglobal") = 0 then
  call fail("the nested calls: " + @str(nested) + " " + @str(wn(1)))
endif

' -- recursion: n! into the caller's scalar, each level's K its own
subroutine local fact(scalar k, scalar out)
  if k > 1 then
    out = out * k
    call fact(k - 1, out)
  endif
  scalar mine = k
endsub
scalar product = 1
call fact(7, product)
call note("recursion " + @str(product) + " mine " + @str(@isobject("mine")))
if product <> 5040 then
  call fail("7! through a LOCAL recursion: " + @str(product))
endif

' -- an error inside the routine: the message names the name written, and
' the page is as before
subroutine local fails(series z)
  setmaxerrs 5
  scalar made = 1
  z = nosuch + 1
  %first = @lasterrstr
  z = z(1, 2)
  %second = @lasterrstr
  clearerrs
  setmaxerrs 1
  %report = %first + " | " + %second
endsub
series kept = 2
%report = ""
%before = @wlookup("*")
subroutine local failsreport(series z, string %r)
  setmaxerrs 5
  scalar made = 1
  z = nosuch + 1
  %r = @lasterrstr
  z.nosuchview
  %r = %r + " | " + @lasterrstr
  clearerrs
  setmaxerrs 1
endsub
call failsreport(kept, %report)
call note("error " + %report)
call note("page as before " + @str(@wlookup("*") = %before) + " kept " + @str(kept(1)))

' -- estimation inside the routine reaches the page's C and RESID
series yy = 1 + 2 * x + @mod(@trend, 3)
c = 0
subroutine local estimate(series dep, series reg)
  equation eqloc.ls dep c reg
  !rows = @rows(c)
endsub
call estimate(yy, x)
equation eqmain.ls yy c x
call note("estimated c(2) " + @str(c(2), "f.6") + " main " + @str(eqmain.@coefs(2), "f.6") + " resid(3) " + @str(resid(3), "f.6") + " eqloc " + @str(@isobject("eqloc")))
if @abs(c(2) - eqmain.@coefs(2)) > 1e-10 then
  call fail("the page's C after a LOCAL estimation: " + @str(c(2)))
endif

' -- show and freeze through the parameter name
subroutine local shows(series z)
  show z
  freeze z
  freeze(frozen) z
  !frozen = @isobject("frozen")
endsub
call shows(x)
call note("freeze frozen " + @str(@isobject("frozen")))
subroutine globalshows(series z)
  freeze(gfrozen) z
endsub
call globalshows(x)
call note("global freeze " + @str(@isobject("gfrozen")))

' -- @isobject, @name and @wlookup of a parameter inside the routine
subroutine local names(series z, string %r)
  %r = @str(@isobject("z")) + " " + @str(@isobject("x")) + " " + z.@name + " [" + @wlookup("*") + "] [" + @wlookup("z*") + "]"
endsub
%names = ""
call names(x, %names)
call note("names " + %names)
subroutine globalnames(series z, string %r)
  %r = @str(@isobject("z")) + " " + @str(@isobject("x")) + " " + z.@name
endsub
call globalnames(x, %names)
call note("global names " + %names)

' -- statements that find the parameters in the frame, then one that needs
' the page's lists: an element of a vector parameter, a series parameter
' read whole, the page's C read and written, and a name made in the routine
subroutine local mixed(scalar a, vector v, series w, string %r)
  a = a + 1
  v(2) = a * 10
  !ahead = a + v(2)
  a = @sum(w) + a
  v(3) = c(1) + 1
  c(1) = v(3) * 2
  scalar madehere = a
  a = madehere + 1
  %r = @str(!ahead) + " " + @str(@isobject("madehere")) + " " + @wlookup("*")
endsub
scalar mixa = 1
vector(3) mixv = 0
series mixw = 2
c(1) = 5
%mixed = ""
call mixed(mixa, mixv, mixw, %mixed)
call note("mixed " + @str(mixa) + " " + @str(mixv(2)) + " " + @str(mixv(3)) + " c1 " + @str(c(1)) + " " + %mixed)
' the same again: the second call's statements find the frame's names anew
call mixed(mixa, mixv, mixw, %mixed)
call note("mixed again " + @str(mixa) + " " + @str(mixv(2)) + " " + @str(mixv(3)) + " c1 " + @str(c(1)) + " " + %mixed)
' an element outside the vector: the error names the parameter
subroutine local outside(vector v)
  setmaxerrs 2
  v(7) = 1
  v(1) = 4
  clearerrs
  setmaxerrs 1
endsub
call outside(mixv)
call note("outside " + @str(mixv(1)))

' tests of the parameters: an IF on numbers, and one that needs the page
subroutine local clip(scalar x, scalar lo, vector v)
  if x < lo then
    x = lo
  else
    if v(1) > 3 and x > v(1) then
      x = v(1)
    endif
  endif
  if @isobject("lo") then
    v(2) = x
  endif
endsub
scalar clipped = -2
scalar floor = 0
for !i = 1 to 3
  call clip(clipped, floor, mixv)
  clipped = clipped + 10
next
call note("clip " + @str(clipped) + " " + @str(mixv(1)) + " " + @str(mixv(2)))

' -- the same routine called many times, page objects made and deleted
' between the calls, one of them with the parameter's name
scalar count = 0
for !i = 1 to 100000
  scalar between = !i
  if @mod(!i, 1000) = 0 then
    scalar k = -1
    call addto(1, count)
    delete k
  else
    call addto(1, count)
  endif
  delete between
next
call note("many calls " + @str(count) + " between " + @str(@isobject("between")) + " k " + @str(@isobject("k")))
if count <> 100000 then
  call fail("the count of many calls: " + @str(count))
endif

' -- a global subroutine called from a LOCAL one sees the page's objects on
' the page it selects, also on one the LOCAL call selected before; the LOCAL
' call sees its own again when the global one returns
%home = @pagename
pagecreate(page=other) u 6
scalar onother = 1
pageselect {%home}
subroutine local visits(string %r, string %back)
  scalar madelocal = 1
  pageselect other
  %r = @str(@isobject("onother")) + @str(@isobject("madelocal"))
  pageselect {%back}
  call globalsees(%r)
  %r = %r + " " + @pagename + " " + @str(@isobject("onother")) + @str(@isobject("madelocal"))
  pageselect {%back}
endsub
subroutine globalsees(string %r)
  pageselect other
  %r = %r + " " + @str(@isobject("onother")) + @str(@isobject("madelocal"))
endsub
%visits = ""
call visits(%visits, %home)
call note("visits " + %visits + " back " + @str(@pagename = %home) + " " + @str(@isobject("madelocal")))
if %visits <> "01 10 OTHER 01" then
  call fail("the pages seen by the LOCAL call and the global one: " + %visits)
endif

print out
