' XGET brings R objects into the workfile; the R values are made in R and
' the program checks what arrived against them.
xopen(type=r)
' Without a workfile XGET makes an undated one, 10 observations long when
' nothing is marked a series.
xrun "df <- data.frame(a = c(1.5, 2, NA), b = c(10L, 20L, 30L), n = c('u', 'v', 'w'))"
xget df
if @obsrange <> 10 then
  seterr "new workfile of " + @str(@obsrange) + " observations"
endif
' A data frame arrives column by column, under the column names.
if @rows(a) <> 3 or a(1) <> 1.5 or @isna(a(3)) = 0 or b(2) <> 20 then
  seterr "data frame columns a and b"
endif
if @len(n(3)) <> @len("w") or n(3) <> "w" then
  seterr "text column n"
endif
' A list with an unnamed element reads it by its position, l[[2]], named
' after that path made valid; a nested list
' arrives through do.call(cbind, ...), as a matrix.
xrun "l <- list(first = c(1, 2), c(3, 4), inner = list(p = 1:2, q = 3:4))"
xget l
if first(2) <> 2 or l__2__(1) <> 3 then
  seterr "list elements"
endif
if @rows(inner) <> 2 or @columns(inner) <> 2 or inner(2, 2) <> 4 then
  seterr "nested list as a matrix"
endif
' name=a_* puts each element's name in the pattern.
xrun "xy <- list(x = 5, y = 6)"
xget(name=a_*) xy
if a_x <> 5 or a_y <> 6 then
  seterr "name pattern"
endif
' A single TRUE is the number 1.
xrun "flag <- TRUE"
xget flag
if flag <> 1 then
  seterr "TRUE"
endif
' A factor: its codes, its labels, or both with a value map of the labels.
xrun "f <- factor(c('lo', 'hi', 'lo', 'mid'), levels = c('lo', 'mid', 'hi'))"
xget(name=fnum) f
xget(fdata=labels, name=flab) f
xget(fdata=both, fmap=fm, name=fboth) f
if fnum(2) <> 3 or fnum(4) <> 2 or flab(2) <> "hi" or flab(4) <> "mid" then
  seterr "factor codes or labels"
endif
if fboth.@type <> "SERIES" or fboth(2) <> 3 or fm.@type <> "VALMAP" then
  seterr "factor with a value map"
endif
' The map sends the labels back: R compares them with the factor's own.
xput(map, name=back) fboth
xrun "stopifnot(identical(back[1:4], as.character(f)))"
'' A series marked in a list sizes a new workfile and lands as a series;
' the page that was active stays active.
xrun "s <- list(vals = c(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)); attr(s, 'is.series') <- TRUE"
xget(wf=other) s
if @obsrange <> 10 then
  seterr "the active page changed"
endif
wfselect other
if @obsrange <> 12 or vals.@type <> "SERIES" or vals(12) <> 12 then
  seterr "series in a new workfile"
endif
xclose
