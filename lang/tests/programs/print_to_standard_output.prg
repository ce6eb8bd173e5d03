' PRINT without OUTPUT in a run without windows writes each view as text to
' standard output: a series, an alpha series, a scalar and a matrix as their
' spreadsheets, a table and a text as they stand. Printing redirected by
' OUTPUT goes to its file instead. A pattern prints every object it names,
' and a list with a name that names nothing prints nothing and says so.
include _fn_checks
wfcreate a 2001 2003
series x = @trend * 2
alpha name = "firm"
name(2) = "bank"
scalar s = 1.5
matrix(2, 2) m = 7
table(2, 2) tb
tb(1, 1) = "top"
tb(2, 2) = "right"
text notes
notes.append first line
notes.append second line
print x
print name
print s
print m
print tb
output(t) redirected.txt
print x
output off
print notes
table(1, 1) tb2
tb2(1, 1) = "second"
print tb*
call fails("print tb nosuch", "NOSUCH is not defined")
call fails("print nosuch*", "NOSUCH* is not defined")
