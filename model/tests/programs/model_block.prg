' The BLOCK view: a simultaneous pair and a recursive equation after it,
' written to block.txt and compared with model_block.expected/.
wfcreate(wf=blocks) u 8
series g = @trend
series cons = 0
series y = 0
series w = 0
model m1
m1.append cons = 10 + 0.5 * y
m1.append y = cons + g
m1.append w = 2 * y
freeze(tb) m1.block
tb.save block.txt
