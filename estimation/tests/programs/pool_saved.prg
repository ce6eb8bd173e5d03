' An estimated pool is saved with its workfile and read back: the
' estimates, the effects, the output and the representations come back as
' they were (the representations are rebuilt from the estimates record),
' and the read pool estimates again.
include _pool_grunfeld
include _pool_checks

p1.ls(cx=f) inv? c value? capital?
freeze(before) p1.output
%command = p1.@command
wfsave poolsaved
wfclose
wfopen poolsaved
call poolcoefs("p1", "gfcx", 3)
vector fx = p1.@effects
call nearscalar("fx(2)", ref_gfcx_cx2, 1e-7)
freeze(after) p1.output
call rowof("after", "Fixed Effects (Cross)")
if !pk_row = 0 then
  seterr "the output read back has no effects block"
endif
freeze(rep2) p1.representations
if p1.@command <> %command then
  seterr "the command read back is [" + p1.@command + "], not [" + %command + "]"
endif
p1.ls(per=f) inv? c value? capital?
call poolcoefs("p1", "gfper", 3)
