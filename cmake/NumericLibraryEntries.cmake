# Run as a script (cmake -DNM=... -DOBJDUMP=... -DENGINE=... -DLIBRARY=...
# -DHELD=... -DOUTPUT=... -P): writes OUTPUT, the assembly of the program's
# entries into the numeric library (app/shell/numeric_library.h). For each
# function of LIBRARY that ENGINE leaves undefined, but those of HELD (the
# program defines them itself), an entry of that name jumps through a table
# of addresses that first sends every call to the loader and, once the
# library is loaded, to the library's function: the call's registers and
# stack reach it as the caller left them. The table's names and the
# library's own name (its SONAME) go with it.
# The program then takes no symbol from the library at link time, and the
# link leaves the library out of what the loader loads at the start. The
# entries are hidden: the program does not export them in the library's
# place, so that the library's calls of its own functions reach them.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${NM} -D --defined-only --format=posix ${LIBRARY}
                OUTPUT_VARIABLE defined RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot list the functions of ${LIBRARY}")
endif()
if(ENGINE MATCHES "\\.so$")
  set(engine_symbols -D)
else()
  set(engine_symbols "")
endif()
execute_process(COMMAND ${NM} ${engine_symbols} --undefined-only --format=posix ${ENGINE}
                OUTPUT_VARIABLE undefined RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot list what ${ENGINE} leaves undefined")
endif()
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed OR NOT headers MATCHES "SONAME +([^ \n]+)")
  message(FATAL_ERROR "cannot read the name of ${LIBRARY}")
endif()
set(soname "${CMAKE_MATCH_1}")

string(REPLACE "\n" ";" defined "${defined}")
# A variable per function of the library: a lookup, not a search.
foreach(line IN LISTS defined)
  if(line MATCHES "^([A-Za-z0-9_]+) T ")
    set(function_${CMAKE_MATCH_1} TRUE)
  endif()
endforeach()
string(REPLACE "\n" ";" undefined "${undefined}")
set(wanted "")
foreach(line IN LISTS undefined)
  if(line MATCHES "^([A-Za-z0-9_]+) U")
    list(APPEND wanted "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES wanted)
set(entries "")
foreach(name IN LISTS wanted)
  if(DEFINED function_${name} AND NOT name IN_LIST HELD)
    list(APPEND entries "${name}")
  endif()
endforeach()
list(SORT entries)
list(LENGTH entries count)

set(text "# Written by cmake/NumericLibraryEntries.cmake from ${LIBRARY}.\n")
string(APPEND text "\t.text\n")
set(table "")
set(names "")
set(index 0)
foreach(name IN LISTS entries)
  string(APPEND text "\t.p2align 4\n\t.globl ${name}\n\t.hidden ${name}\n\t.type ${name}, @function\n${name}:\n")
  string(APPEND text "\tjmp *tamrix_numeric_entries+${index}*8(%rip)\n\t.size ${name}, .-${name}\n")
  string(APPEND text ".Lload_${index}:\n\tmovl $${index}, %r11d\n\tjmp .Lload_and_call\n")
  string(APPEND table "\t.quad .Lload_${index}\n")
  string(APPEND names "\t.quad .Lname_${index}\n")
  math(EXPR index "${index} + 1")
endforeach()
# The loader is a C function: the argument registers (and %rax, the count of
# vector registers of a variadic call) are kept across it on a frame that
# leaves the stack as the caller had it, aligned to 16 for the call.
string(APPEND text [=[
	.p2align 4
.Lload_and_call:
	pushq %rbp
	movq %rsp, %rbp
	subq $192, %rsp
	movq %rdi, 0(%rsp)
	movq %rsi, 8(%rsp)
	movq %rdx, 16(%rsp)
	movq %rcx, 24(%rsp)
	movq %r8, 32(%rsp)
	movq %r9, 40(%rsp)
	movq %rax, 48(%rsp)
	movq %r11, 56(%rsp)
	movaps %xmm0, 64(%rsp)
	movaps %xmm1, 80(%rsp)
	movaps %xmm2, 96(%rsp)
	movaps %xmm3, 112(%rsp)
	movaps %xmm4, 128(%rsp)
	movaps %xmm5, 144(%rsp)
	movaps %xmm6, 160(%rsp)
	movaps %xmm7, 176(%rsp)
	call tamrix_load_numeric_library@PLT
	movq 0(%rsp), %rdi
	movq 8(%rsp), %rsi
	movq 16(%rsp), %rdx
	movq 24(%rsp), %rcx
	movq 32(%rsp), %r8
	movq 40(%rsp), %r9
	movq 48(%rsp), %rax
	movq 56(%rsp), %r11
	movaps 64(%rsp), %xmm0
	movaps 80(%rsp), %xmm1
	movaps 96(%rsp), %xmm2
	movaps 112(%rsp), %xmm3
	movaps 128(%rsp), %xmm4
	movaps 144(%rsp), %xmm5
	movaps 160(%rsp), %xmm6
	movaps 176(%rsp), %xmm7
	movq %rbp, %rsp
	popq %rbp
	leaq tamrix_numeric_entries(%rip), %r10
	jmp *(%r10,%r11,8)
]=])
string(APPEND text "\n\t.data\n\t.p2align 3\n\t.globl tamrix_numeric_entries\n\t.hidden tamrix_numeric_entries\ntamrix_numeric_entries:\n${table}")
string(APPEND text "\t.section .data.rel.ro,\"aw\"\n\t.p2align 3\n\t.globl tamrix_numeric_names\n")
string(APPEND text "tamrix_numeric_names:\n${names}")
string(APPEND text "\t.globl tamrix_numeric_entry_count\n\t.p2align 2\ntamrix_numeric_entry_count:\n\t.long ${count}\n")
string(APPEND text "\t.section .rodata\n\t.globl tamrix_numeric_library_name\n")
string(APPEND text "tamrix_numeric_library_name:\n\t.asciz \"${soname}\"\n")
set(index 0)
foreach(name IN LISTS entries)
  string(APPEND text ".Lname_${index}:\n\t.asciz \"${name}\"\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND text "\t.section .note.GNU-stack,\"\",@progbits\n")

if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${text}")
