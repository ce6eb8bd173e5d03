!kept = 4
!windowkept = 2
