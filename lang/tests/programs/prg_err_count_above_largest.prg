' expect: Maximum errors exceeded
' SETERRCOUNT far above the maximum is refused, and the refusal, counted at
' the largest count, stops the run.
setmaxerrs 5
seterrcount 2147483647 ' stops here
seterr "the run went on past its maximum"
