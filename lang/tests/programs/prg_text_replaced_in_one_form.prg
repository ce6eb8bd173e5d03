' A line takes the values of program variables and brace names in one form:
' a line of the code page's letters ("Größe") that takes a value beyond the
' code page ("日本"), or a line beyond it that takes a value of the code
' page's letters, becomes one text, never the bytes of both.
include _fn_checks

wfcreate u 2
%jp = "日本"
%de = "Größe"
string sde = "Größe"
text t
t.append Größe {%jp}
t.append {%de} {%jp}
t.append 東京 {%de}
t.append {sde} {%jp}
t.append Größe %jp
call textscalar("t.@line(1)", "Größe 日本")
call textscalar("t.@line(2)", "Größe 日本")
call textscalar("t.@line(3)", "東京 Größe")
call textscalar("t.@line(4)", "Größe 日本")
' A program variable goes into a command line quoted.
call textscalar("t.@line(5)", "Größe ""日本""")
call textscalar("@str(@len(t.@line(1)))", "8")
' A line of one form alone stays in it.
t.append Größe {%de}
call textscalar("t.@line(6)", "Größe Größe")
call textscalar("@str(@len(t.@line(6)))", "11")
