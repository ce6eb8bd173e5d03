!kept = 4
