#!/bin/sh
# Writes the value-labelled files of the import programs: labelled.sav and
# labelled.por with pspp from labelled.sps, labelled.dta with pandas. Run by
# hand; the outputs are committed.
set -e
cd "$(dirname "$0")"
pspp labelled.sps >/dev/null
/usr/bin/python3 - <<'PY'
import pandas
df = pandas.DataFrame({'answer': pandas.Series([1, 2], dtype='int8'),
                       'size': pandas.Series([1, 2], dtype='int8')})
df.to_stata('labelled.dta', write_index=False, version=114,
            value_labels={'answer': {1: 'yes', 2: 'no'}, 'size': {1: 'small', 2: 'large'}})
PY
