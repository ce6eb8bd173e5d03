' RNDSEED with each kind of generator (TYPE=KN4, MT4, LE, KN, MT) gives the
' stream of uniforms that an independent implementation of the published
' generator gives (make_fn_rand_cases.py), drawn in a series and one by one
' as scalars; the same seed gives the same stream again, RNDSEED without a
' type keeps the kind, and a failing RNDSEED changes nothing.
wfcreate u 6

subroutine stream(string %kind, scalar seed, string %values)
  rndseed(type={%kind}) seed
  series fn_u = @rnd
  rndseed seed
  for !i = 1 to 6
    !want = @val(@word(%values, !i))
    !one = @rnd
    if @abs(fn_u(!i) - !want) > 1e-16 or @abs(!one - !want) > 1e-16 then
      %m = %kind + " seeded with " + @str(seed) + ": draw " + @str(!i) + " is " + @str(fn_u(!i), "g17") + " in a series and " + @str(!one, "g17") + " as a scalar, not " + @word(%values, !i)
      seterr %m
    endif
  next
endsub

' --- cases written by make_fn_rand_cases.py: streams ---
call stream("kn4", 12345, "0.6026941906936223 0.7216442595336714 0.6254963679605119 0.06640818436783658 0.10182908111082156 0.7667736706598305")
call stream("kn4", -7, "0.8133744767946907 0.08233829921910218 0.3133976689149103 0.6093647180016646 0.26295308920836 0.570851486735884")
call stream("mt4", 12345, "0.8127032928168774 0.12946457345969975 0.25476088910363615 0.7756227729842067 0.026641904609277844 0.5945628639310598")
call stream("mt4", 4357, "0.6675764776300639 0.36908387253060937 0.7248306947294623 0.6877586336340755 0.5736469449475408 0.8107781866565347")
call stream("le", 12345, "0.9111074605284001 0.32366965799529857 0.20859312582277287 0.35593309490610325 0.5480283199300404 0.8504347123069047")
call stream("le", 0, "0.578894762613234 0.11773275624541359 0.24948367163718527 0.6471329649968549 0.7509585298854914 0.07186278998606081")
call stream("kn", 12345, "0.9208171123147548 0.687443268941029 0.23465262388242025 0.8411928159275548 0.9433377672864383 0.13176491758994668")
call stream("kn", 2147483647, "0.5272086462555396 0.6089648461763357 0.11888775858019662 0.40890027034647836 0.010605846416971154 0.11913608562466393")
call stream("mt", 12345, "0.9296160866506398 0.8901547130662948 0.31637556036002934 0.13070729398168623 0.18391881231218576 0.03975949645973742")
call stream("mt", -7, "0.05567710008472204 0.6510834388900548 0.19630252290517092 0.8812750696670264 0.6461194511502981 0.9842129128519446")
' --- end of cases ---

' normal draws repeat with their seed and differ with another
rndseed(type=mt) 99
series n1 = @nrnd
series n1r = @rnorm
rndseed 99
series n2 = nrnd
series n2r = @rnorm
rndseed 100
series n3 = @nrnd
if @max(@abs(n1 - n2)) <> 0 or @max(@abs(n1r - n2r)) <> 0 or n1(1) = n3(1) then
  seterr "normal draws do not repeat with their seed"
endif

' a failing RNDSEED leaves the kind and the stream as they were
rndseed(type=le) 5
scalar first = @rnd
rndseed(type=le) 5
setmaxerrs 4
rndseed(type=xx) 5
if @instr(@lasterrstr, "Unrecognized generator type in rndseed") = 0 then
  seterr "RNDSEED(TYPE=XX) should fail with an unrecognized generator type"
endif
rndseed(type=kn) nosuch
if @instr(@lasterrstr, "Integer argument expected") = 0 then
  seterr "RNDSEED with a seed that is no number should fail"
endif
rndseed
if @instr(@lasterrstr, "More arguments required") = 0 then
  seterr "RNDSEED without a seed should fail"
endif
clearerrs
setmaxerrs 1
if @rnd <> first then
  seterr "a failing RNDSEED changed the generator"
endif
