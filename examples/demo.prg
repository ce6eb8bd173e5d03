' A first program: a small annual workfile of several series, computed with,
' results written to a text file, a graph saved as a picture, the workfile
' saved under out/demo/, then
' read back from its file and checked, with a message log saved beside it.
logmode +logmsg +error
wfcreate(wf=demo) a 2001 2012
' Output grows by 3% a year from 100; consumption is 60% of it plus 5.
series t = @trend + 1
series gdp = 100 * 1.03 ^ t
series cons = 0.6 * gdp + 5
series inv = gdp - cons
series growth = 100 * (gdp / gdp(-1) - 1)
scalar total = 0
for !i = 1 to 12
  total = total + !i ^ 2
next
' The sum of the first n squares is n(n+1)(2n+1)/6.
!n = 12
scalar expected = !n * (!n + 1) * (2 * !n + 1) / 6
if total <> expected then
  logmsg The sum of squares is wrong
  stop
endif
scalar rootmean = @sqrt(total / !n)
!total = total
!rms = rootmean
logmsg Sum of the squares of 1 to 12: !total
logmsg Root mean square: !rms
' A results file: output as a table, the statistics of the national accounts
' and the sum of squares.
gdp.setformat f.2
group accounts gdp cons inv
stom(accounts, accountsm)
output(t) out/demo/results
print gdp
print accountsm.stats
print total
output off
' A graph of the accounts with a title and a shaded recession, saved as PNG.
line(n=accgraph) gdp cons inv
accgraph.addtext(t) "National accounts, 2001-2012"
accgraph.draw(shade, bottom) 2008 2009
accgraph.options gridl
accgraph.legend position(bl)
accgraph.save(t=png, w=6) out/demo/accounts
save out/demo/demo
wfclose
' The saved file holds the series as they were computed.
load out/demo/demo
!gdp = @elem(gdp, "2012")
!inv = @elem(inv, "2012")
!growth = @round(@elem(growth, "2005") * 1000) / 1000
logmsg Output in 2012 read back from out/demo/demo.wf1: !gdp
logmsg Investment in 2012: !inv
logmsg Growth in 2005 (percent): !growth
logsave out/demo/demo_log
