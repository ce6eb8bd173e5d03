' Run from the command window after the state space typed in its window was
' estimated: writes its slope for the test to compare with least squares
' (a signal with a constant variance is the regression of y on x).
!b = c(2)
text sout
sout.append sspace {!b}
sout.save sspace_done.txt
