' XPUT and XGET over the MATLAB link (GNU Octave here). A group of three
' series goes as one 3-column matrix and comes back equal; Octave's own
' sums of its columns are checked against the page's.
wfcreate u 5
series x = @trend + 1
series y = x^2
series z = 10 - x
alpha a = "t" + @str(x)
group g x y z
xopen(type=m)
xput g
xrun "sums = sum(g); cols = size(g, 2);"
xget sums
xget cols
if cols <> 3 or sums(1, 1) <> @sum(x) or sums(1, 2) <> @sum(y) or sums(1, 3) <> @sum(z) then
  seterr "Octave's sums of the matrix"
endif
xget(name=gback) g
if @rows(gback) <> 5 or @columns(gback) <> 3 or gback(4, 2) <> y(4) then
  seterr "the matrix back"
endif
' A series and an alpha series as a cell array of two columns of cells.
xput(mtype=cell, name=cc) x a
xrun "kinds = [iscell(cc), numel(cc), ischar(cc{2})]; third = cc{2}(3, :);"
xget kinds
xget third
if kinds(1, 1) <> 1 or kinds(1, 2) <> 2 or kinds(1, 3) <> 1 or third <> "t3" then
  seterr "the cell array"
endif
' The global workspace.
xput(workspace=global, name=gx) x
xrun "global gx; gx2 = gx * 2;"
xget gx2
if gx2(5) <> 10 then
  seterr "the global workspace"
endif
' A text matrix arrives row by row.
xrun "names = ['ab'; 'cd'];"
xget names
if @len(names(2)) <> @len("cd") or names(2) <> "cd" then
  seterr "char matrix rows"
endif
xclose
