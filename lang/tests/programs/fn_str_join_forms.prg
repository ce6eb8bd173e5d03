' A text the code page holds joined to one beyond it (日本, kept as UTF-8)
' is one text of both texts' characters, whatever the way of the join: two
' strings, a string and an alpha series, two alpha series, an element and
' a literal. Each expected text and length is written out by hand.
include _fn_checks

' An alpha series' text, the first observation's.
subroutine alphatext(string %e, string %want)
  alpha fn_j = {%e}
  if fn_j(1) <> %want then
    call fail(%e + " in an alpha series gives [" + fn_j(1) + "], not [" + %want + "]")
  endif
endsub
wfcreate u 3
alpha latin = "caf" + @chr(233)
alpha far = "日本"
string s = "日本"

call textscalar("""é"" + s", "é日本")
call nearscalar("@strlen(""é"" + s)", 3, 0)
call textscalar("s + @chr(233)", "日本é")
call textscalar("latin(1) + ""日""", "café日")
call alphatext("latin + s", "café日本")
call alphatext("latin + far", "café日本")
call nearseries("@len(latin + far)", 6, 0)
call alphatext("far + latin", "日本café")
call alphatext("far + ""é""", "日本é")
' the code page's texts alone stay the code page's bytes
call nearscalar("@strlen(""é"" + ""è"")", 2, 0)
