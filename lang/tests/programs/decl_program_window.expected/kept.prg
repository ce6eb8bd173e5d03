series kept = 1
