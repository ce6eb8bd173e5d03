' expect: 3 series could not be converted due to non-standard records in the Haver database
' Three unreadable series among four.
' needs library: dbengine/tests/vendor/libDLXAPI32.so
dbcreate copied
hconvert data/haver/nonstandard copied ' stops here
