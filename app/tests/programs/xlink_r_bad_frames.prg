' Frames from R are checked before anything is read into memory: an R that
' writes a frame of its own into the answer pipe (here through XRUN) ends
' the link's R, and the next command says that R is gone. First a frame
' that claims 2,000,000,000 bytes, then one whose value names an unknown
' type.
setmaxerrs 6
xopen(r)
xrun "con <- fifo(file.path(commandArgs(trailingOnly = TRUE)[1], 'from_r'), 'wb'); writeBin(2000000000L, con, size = 4, endian = 'little'); flush(con)"
xrun "1"
xclose
xopen(r)
xrun "con <- fifo(file.path(commandArgs(trailingOnly = TRUE)[1], 'from_r'), 'wb'); writeBin(c(12L, 1L, 9L, 0L), con, size = 4, endian = 'little'); flush(con)"
xrun "1"
xclose
clearerrs
