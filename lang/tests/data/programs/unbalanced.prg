' An ELSE without its ENDIF is error 212 before anything runs
scalar ran = 1
if ran > 0 then
  ran = 2
else
  ran = 3
