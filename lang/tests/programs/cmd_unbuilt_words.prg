' Words that the command tables list but this version does not build yet
' refuse alike: error 400 "Not yet implemented in this version", naming the
' word, whether the word is a command, a declaration, an object's view or
' procedure, or a command rewritten onto a default object. Nothing is left
' behind and the program goes on.
include _fn_checks
wfcreate a 1990 2000
series x = @trend
series y = 2 * x
group g x y

' command words without a subsystem: estimation, graphs, databases, outside
' programs
call fails("cointreg y x", "COINTREG Not yet implemented in this version")
call fails("update x", "UPDATE Not yet implemented in this version")
call fails("xopen(type=r)", "XOPEN Not yet implemented in this version")
call fails("tdxscan", "TDXSCAN Not yet implemented in this version")

' declarations of object types whose subsystem is not built
call fails("equation eq1.cointreg y x", "COINTREG Not yet implemented in this version")
call fails("program p1", "PROGRAM Not yet implemented in this version")
system sy1
if @isobject("eq1") or @isobject("gr") or @isobject("m1") or @isobject("s1") or @isobject("p1") then
  call fail("a refused declaration left an object")
endif

' commands rewritten onto the first series, a group of the list, the
' default equation (which a page without equations lacks), a model or a
' system
call fails("forecast yf", "DefaultEq is not defined")
call fails("wald c(1) = 0", "DefaultEq is not defined")
model m1
' an empty model reaches its own solve, which finds no equations
call fails("solve m1", "The model contains errors")
' an empty system reaches its own estimation, which finds no equations
call fails("sys sy1", "No equations in system or model")

' views and procedures that the object's class lists but does not build
equation eq1
call fails("eq1.coint", "COINT Not yet implemented in this version")
' an unbuilt view frozen leaves no object
call fails("freeze(fz) eq1.coint", "COINT Not yet implemented in this version")
if @isobject("fz") then
  call fail("a refused freeze left an object")
endif

' words listed nowhere stay unknown
call fails("frobnicate x", "is not defined or is an illegal command")
