' expect: unable to load Gauss Dataset file library
' A ".dat" file with a GAUSS header is a GAUSS dataset, not a text file;
' its reader is not part of this build, and the function says so.
%t = @tablenames("data/survey.dat") ' stops here
