XLIN.T
series
linearized
1990 1
12
end of header
1 2 3 4 5
6 7 8 9 10
