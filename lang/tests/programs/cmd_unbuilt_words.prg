' Words that the command tables list but this version does not build yet
' refuse alike: error 400 "Not yet implemented in this version", naming the
' word. Commands rewritten onto a default object that is missing, and views
' an object cannot build, say why. Nothing is left behind and the program
' goes on.
include _fn_checks
wfcreate a 1990 2000
series x = @trend
series y = 2 * x
group g x y

system sy1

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

' a view the object cannot build, frozen, leaves no object
equation equnest
call fails("freeze(fz) equnest.output", "Equation estimates are not valid")
if @isobject("fz") then
  call fail("a refused freeze left an object")
endif

' words listed nowhere stay unknown
call fails("frobnicate x", "is not defined or is an illegal command")
