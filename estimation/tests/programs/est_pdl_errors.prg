' The likely mistakes in a PDL term: lags or order missing or below one, a
' constraint other than 0-3, an order that leaves no coefficient, and a
' series that does not exist; the equation made before keeps its estimates.
include ../../../lang/tests/programs/_fn_checks
include _pdl_reference

equation e1.ls y c pdl(x, 4, 2)
scalar before = e1.@coefs(2)
call fails("e1.ls y c pdl(x, 0, 2)", "Incomplete PDL specification. Use PDL(series,lags,order,constraint)")
call fails("e1.ls y c pdl(x, 4)", "Incomplete PDL specification")
call fails("e1.ls y c pdl(x, 4, 0)", "Incomplete PDL specification")
call fails("e1.ls y c pdl(x, 4, 2, 5)", "Incomplete PDL specification")
call fails("e1.ls y c pdl(x, 4, 1, 3)", "Incomplete PDL specification")
call fails("e1.ls y c pdl(nosuch, 4, 2)", "NOSUCH")
call within("e1 kept", e1.@coefs(2), before, 0)
