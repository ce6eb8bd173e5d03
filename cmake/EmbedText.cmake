# Writes INPUT's bytes into OUTPUT as `extern const char SYMBOL[]`, one string
# literal per line so no single literal grows past what compilers accept.
# The whole file is handled as one string: a list walk would split lines at ';'.
file(READ ${INPUT} content)
# Only the file's name: the output then reads the same in every clone.
get_filename_component(name ${INPUT} NAME)
string(REPLACE "\r" "" content "${content}")
string(REPLACE "\\" "\\\\" content "${content}")
string(REPLACE "\"" "\\\"" content "${content}")
string(REPLACE "\n" "\\n\"\n    \"" content "${content}")
file(WRITE ${OUTPUT}.tmp
"// Generated from ${name}; edit that file instead.\nnamespace tamrix::resources {\nextern const char ${SYMBOL}[];\nconst char ${SYMBOL}[] =\n    \"${content}\";\n}\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
