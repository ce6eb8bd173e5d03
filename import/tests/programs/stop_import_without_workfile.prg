' expect: No workfile exists
' IMPORT brings data into the active workfile, so it needs one.
import data/quarterly.dta ' stops here
