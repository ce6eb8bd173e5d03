' expect: Equation estimates are invalid or nonexistent
' A factor object without estimates answers @VALID but no other member.
wfcreate u 10
factor e
scalar v = e.@valid
if v <> 0 then
  seterr "validity of an unestimated object"
endif
scalar n = e.@nvars ' stops here
