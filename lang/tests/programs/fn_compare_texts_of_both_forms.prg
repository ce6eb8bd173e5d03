' A text of the code page's letters and the same letters kept as UTF-8 (a
' text object holding a line beyond the code page keeps all its lines so)
' are the same text to every comparison, in a scalar expression and in a
' series, and they order as their characters do.
include _fn_checks

wfcreate u 3
text t
t.append 日本
t.append Größe
t.append Zürich
%g = t.@line(2)
%z = t.@line(3)
alpha a = "Größe"
a(3) = "Zürich"
call near("(%g = ""Größe"")", 1, 0)
call near("(%g <> ""Größe"")", 0, 0)
call near("(%g < %z)", 1, 0)
call near("(""Zürich"" > %g)", 1, 0)
call near("(%g >= ""Größe"")", 1, 0)
call nearscalar("@eqna(%g, ""Größe"")", 1, 0)
series same = (a = %g)
series between = (a >= %g) * (a <= %g)
series before = (a < %z)
call near("@sum(same)", 2, 0)
call near("@sum(between)", 2, 0)
call near("@sum(before)", 2, 0)
