' XPUT sends workfile objects to R as the R link's rules say, and R itself
' checks what arrived: each XRUN below stops with R's error, which stops the
' program, when R does not hold what the rule gives.
wfcreate(page=q) q 1990q2 1995q4
series x = @trend + 1
series y = x^2
xopen(type=r)
' One series: an R vector marked is.series, with the page's values.
xput x
xrun "stopifnot(identical(as.vector(x), as.numeric(1:23)), isTRUE(attr(x, 'is.series')))"
' A quarterly ts from 1990Q2: R's start() and frequency() give it back.
xput(rtype=ts, name=xts) x
xrun "stopifnot(identical(start(xts), c(1990, 2)), frequency(xts) == 4, length(xts) == 23)"
' Two series under one ts name: a matrix ts with the series as columns.
xput(rtype=ts, name=both) x y
xrun "stopifnot(identical(colnames(both), c('x', 'y')), both[3, 'y'] == 9)"
' A group of equal series without rtype: a data frame named after it, its
' row names the page's observation labels, every column marked a series.
group g x y
xput g
xrun "stopifnot(is.data.frame(g), identical(rownames(g)[1:2], c('1990Q2', '1990Q3')), g$y[4] == 16, identical(attr(g, 'is.series'), c(TRUE, TRUE)))"
' rtype=list keeps the members as elements; the expressions of a series
' arrive as their values, a lag with its NA.
xput(rtype=list, name=l) x log(y)
xrun "stopifnot(is.list(l), identical(names(l), c('x', 'log_y')), abs(l$log_y[2] - log(4)) < 1e-12)"
xput(name=lagx) x(-1)
xrun "stopifnot(is.na(lagx[1]), lagx[2] == 1)"
' The case option upper-cases the names the link makes.
xclose
xopen(r, case=upper)
xput y
xrun "stopifnot(exists('Y'), !exists('y'))"
' mode=protect refuses names R already holds and writes nothing.
xrun "X <- 100"
setmaxerrs 2
xput(mode=protect) x y
clearerrs
xrun "stopifnot(identical(X, 100))"
' Dates go as texts that R reads with as.POSIXct: R's own format() of them
' is the page's dates.
pagecreate(page=days) d5 2020-01-06 2020-01-10
series dt = @date
dt.setformat "YYYY-MM-DD"
xput dt
xrun "stopifnot(inherits(DT, 'POSIXct'), identical(format(DT, '%Y-%m-%d'), c('2020-01-06', '2020-01-07', '2020-01-08', '2020-01-09', '2020-01-10')))"
' A matrix keeps its shape; a scalar and a string are single values.
matrix(2, 3) m = 0
m(2, 3) = 7
scalar s = 2.5
string t = "text"
xput m s t
xrun "stopifnot(identical(dim(M), c(2L, 3L)), M[2, 3] == 7, S == 2.5, T == 'text')"
xclose
