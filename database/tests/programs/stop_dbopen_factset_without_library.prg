' expect: unable to load FactSet library
' A FactSet database opens only through FactSet's own API, which this
' system does not have: the open stops and names the library.
dbopen(type=factset) econ ' stops here
seterr "DBOPEN went on without the FactSet library"
