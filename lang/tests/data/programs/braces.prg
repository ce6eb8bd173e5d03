' With the string object R holding {r}: outside legacy mode the quotes keep {r} as written; in legacy mode the brace is replaced by a text holding the same brace again, and the rescan stops at depth 4 with error 2120
%t = "{r}"
string out = %t
