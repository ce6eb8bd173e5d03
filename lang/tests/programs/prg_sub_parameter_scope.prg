' Inside a subroutine its parameters name the arguments: a page object of
' the same name stays hidden for the call and is untouched, and the
' parameters keep their arguments when the subroutine selects another page
' or workfile.
include _fn_checks
wfcreate(wf=first, page=one) u 4
pagecreate(page=two) u 6
pageselect one
scalar v = 7
matrix(1, 1) mm = 8
scalar w = 3
matrix(2, 2) mw = 1

subroutine shadowed(scalar v, matrix mm)
  scalar seen = v
  !cells = @rows(mm) * @columns(mm)
  v = v + 10
endsub
call shadowed(w, mw)
if seen <> 3 or !cells <> 4 or w <> 13 or v <> 7 or @rows(mm) <> 1 then
  call fail("the parameter V read " + @str(seen) + " with " + @str(!cells) + " cells; W is " + @str(w) + " and the page's V " + @str(v))
endif

subroutine elsewhere(scalar s, string %t, scalar !n)
  pageselect two
  scalar onpage = s + !n
  %got = %t
  wfcreate(wf=second) u 2
  scalar onbook = s * !n
  s = 0
  wfselect first
  pageselect one
endsub
call elsewhere(w, "text", 2)
if w <> 0 or %got <> "text" then
  call fail("after the call W is " + @str(w) + " and %got [" + %got + "]")
endif
pageselect two
if onpage <> 15 then
  call fail("the parameter read on page TWO gave " + @str(onpage))
endif
wfselect second
if onbook <> 26 then
  call fail("the parameter read in workfile SECOND gave " + @str(onbook))
endif
