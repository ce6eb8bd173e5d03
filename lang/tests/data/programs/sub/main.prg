' INCLUDE of '.\lib' reads lib.prg from the including program's folder; its subroutine and lines run here
scalar before = 1
include .\lib
call fromlib(5)
scalar done = !libvalue
