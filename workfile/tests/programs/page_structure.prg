' PAGESTRUCT, RANGE and EXPAND change a page's range and frequency; the
' values of every series stay at their dates, new observations are NA. X is
' 1 to 10 on 1990 to 1999 at the start.
include _wf_checks

wfcreate(wf=resize, page=years) a 1990 1999
series x = @trend + 1
alpha a = @str(@year)

pagestruct(end=2004)
call same("@OBSRANGE after PAGESTRUCT(END=2004)", @obsrange, 15)
call sametext("last label after PAGESTRUCT(END=2004)", @otod(15), "2004")
call same("X in 1999 after the end moved", x(10), 10)
call same("X in 2000, a new observation", x(11), na)
pagestruct(start=1985)
call same("@OBSRANGE after PAGESTRUCT(START=1985)", @obsrange, 20)
call same("X in 1990 after the start moved", x(6), 1)
call sametext("A in 1990 after the start moved", a(6), "1990")
call same("observations of X", @obs(x), 10)
pagestruct(start=1992, end=1995)
call same("@OBSRANGE of 1992 to 1995", @obsrange, 4)
call same("sum of X over 1992 to 1995", @sum(x), 3 + 4 + 5 + 6)
range 1990 1999
call same("@OBSRANGE after RANGE 1990 1999", @obsrange, 10)
call same("X in 1992 after RANGE", x(3), 3)
call same("sum of X after RANGE", @sum(x), 18)
' EXPAND only widens
expand 1993 1994
call same("@OBSRANGE after EXPAND within the page", @obsrange, 10)
expand 1988 2001
call same("@OBSRANGE after EXPAND 1988 2001", @obsrange, 14)
call sametext("first label after EXPAND", @otod(1), "1988")
call same("X in 1992 after EXPAND", x(5), 3)

' a new frequency from a start keeps the observations in order
pagestruct(freq=q, start=2000)
call sametext("@PAGEFREQ after PAGESTRUCT(FREQ=Q)", @pagefreq, "Q")
call same("@OBSRANGE after PAGESTRUCT(FREQ=Q)", @obsrange, 14)
call sametext("first label after PAGESTRUCT(FREQ=Q)", @otod(1), "2000Q1")
call sametext("last label after PAGESTRUCT(FREQ=Q)", @otod(14), "2003Q2")
call same("X in the fifth observation", x(5), 3)
' undated, then dated again
pagestruct(none)
call sametext("@PAGEFREQ of an undated page", @pagefreq, "U")
call sametext("first label of an undated page", @otod(1), "1")
range 20
call same("@OBSRANGE after RANGE 20 on an undated page", @obsrange, 20)
pagestruct(freq=a, start=1970)
call sametext("last label dated again", @otod(20), "1989")
call same("X in the fifth observation", x(5), 3)

call fails("range 1999 1990", "End date '1990' is before start date '1999'")
call fails("range 1971 1969", "End date '1969' is before start date '1971'")
call fails("expand 1995", "Incomplete command in batch mode")
call fails("range 1990q5 1991", "Illegal date")
call expecterror
pagestruct(start=1992, end=1980)
call failedwith("PAGESTRUCT(START=1992, END=1980)", @lasterrstr, @errorcount, "End date '1980' is before start date '1992'")
call expecterror
pagestruct(freq=zz, start=1990)
call failedwith("PAGESTRUCT(FREQ=ZZ)", @lasterrstr, @errorcount, "Invalid frequency for restructuring workfile")
call expecterror
pagestruct(start=xyz)
call failedwith("PAGESTRUCT(START=XYZ)", @lasterrstr, @errorcount, "Illegal date XYZ")
call same("@OBSRANGE after the failures", @obsrange, 20)
call same("sum of X after the failures", @sum(x), 18)
