#!/bin/sh
# Writes the SPSS reference files from spss_reference.sps with pspp, and
# the values pspp reads back from them as CSV. Run by hand; the outputs
# are committed.
set -e
cd "$(dirname "$0")"
pspp spss_reference.sps >/dev/null
pspp-convert spss_reference.sav spss_reference_sav.csv
pspp-convert spss_reference.por spss_reference_por.csv
