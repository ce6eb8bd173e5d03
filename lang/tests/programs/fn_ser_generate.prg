' The functions that make series: @TREND from the first observation or a
' date, seasonal dummies, @EXPAND dummies in a group, @RECODE and @IIF with
' an NA condition, @NAN, @LOGIT, and @RANKS with its orders and ties.
include _fn_checks
wfcreate q 2001q1 2002q4
call nearobs("@trend", "0 1 2 3 4 5 6 7", 0)
call nearobs("@trend(""2001q3"")", "-2 -1 0 1 2 3 4 5", 0)
call nearobs("@seas(2)", "0 1 0 0 0 1 0 0", 0)
call nearobs("@seas(4, -1)", "NA 0 0 0 1 0 0 0", 0)
call nearobs("@trend(""1999q1"")", "8 9 10 11 12 13 14 15", 0)
call fails("series zs = @trend(""nonsense"")", "Illegal date")

' the seasonal dummies need quarters or months; an undated page counts from 0
pagecreate(page=years) a 2001 2012
call fails("series zs = @seas(1)", "SEAS requires quarterly or monthly data")
pagecreate(page=undated) u 5
call nearobs("@trend", "0 1 2 3 4", 0)
pageselect years

series x
x.fill 3, 1, 4, 1, 5, na, 9, 2, 6, 5, 3, 5
series g
g.fill 1, 2, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1
series h
h.fill 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1

' one dummy for each value of the key, or each pair of values of two keys
group gd @expand(g)
if @len(gd.@members) <> @len("G=1 G=2 G=3 ") or gd.@members <> "G=1 G=2 G=3 " then
  call fail("@expand(g) makes " + gd.@members)
endif
call nearobs("gd(2)", "0 1 0 1 0 0 1 0 0 1 0 0", 0)
group gf @expand(g, @dropfirst)
group gl @expand(g, @droplast)
group g2 @expand(g, @drop(2))
if @len(gf.@members + "|" + gl.@members + "|" + g2.@members) <> @len("G=2 G=3 |G=1 G=2 |G=1 G=3 ") or gf.@members + "|" + gl.@members + "|" + g2.@members <> "G=2 G=3 |G=1 G=2 |G=1 G=3 " then
  call fail("the dropped dummies leave " + gf.@members + "|" + gl.@members + "|" + g2.@members)
endif
group gh @expand(g, h)
call nearscalar("gh.@count", 6, 0)
call nearobs("gh(4)", "0 0 0 0 0 0 1 0 0 1 0 0", 0)
' a lagged member is read with its lag
group gx g x(-1)
call nearobs("gx(2)", "NA 3 1 4 1 5 NA 9 2 6 5 3", 0)

' a condition that is NA gives NA; comparing with NA tests for it
call nearobs("@recode(x > 4, x, -x)", "-3 -1 -4 -1 5 NA 9 -2 6 5 -3 5", 0)
call nearobs("@iif(x > 4, 1, 0)", "0 0 0 0 1 NA 1 0 1 1 0 1", 0)
call nearobs("@recode(x = na, 0, x)", "3 1 4 1 5 0 9 2 6 5 3 5", 0)
call nearobs("@nan(x, -1)", "3 1 4 1 5 -1 9 2 6 5 3 5", 0)
call nearobs("@logit(x - 3)", "0.5 0.11920292202211755 0.7310585786300049 0.11920292202211755 0.8807970779778823 NA 0.9975273768433653 0.2689414213699951 0.9525741268224334 0.8807970779778823 0.5 0.8807970779778823", 1e-15)

' ranks: ties share the average by default, or take the observation order,
' the first or the last rank; descending; over a sample; NA stays NA
call nearobs("@ranks(x)", "4.5 1.5 6 1.5 8 NA 11 3 10 8 4.5 8", 0)
call nearobs("@ranks(x, ""a"", ""i"")", "4 1 6 2 7 NA 11 3 10 8 5 9", 0)
call nearobs("@ranks(x, ""a"", ""f"")", "4 1 6 1 7 NA 11 3 10 7 4 7", 0)
call nearobs("@ranks(x, ""a"", ""l"")", "5 2 6 2 9 NA 11 3 10 9 5 9", 0)
call nearobs("@ranks(x, ""d"")", "7.5 10.5 6 10.5 4 NA 1 9 2 4 7.5 4", 0)
call nearobs("@ranks(x, ""d"", ""f"")", "7 10 6 10 3 NA 1 9 2 3 7 3", 0)
call nearobs("@ranks(x, ""z"", ""q"")", "4.5 1.5 6 1.5 8 NA 11 3 10 8 4.5 8", 0)
call nearobs("@ranks(x, ""a"", ""a"", ""2003 2010"")", "NA NA 3 1 4.5 NA 7 2 6 4.5 NA NA", 0)
