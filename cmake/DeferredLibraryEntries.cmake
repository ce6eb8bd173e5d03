# Run as a script (cmake -DNM=... -DOBJDUMP=... -DCALLERS=... -DLIBRARIES=...
# -DONE_PROCESSOR=... -DHELD=... -DOUTPUT=... -P): writes OUTPUT, the
# assembly of the program's entries into the libraries it loads at their
# first call (app/shell/deferred_libraries.h). For each function of one of
# LIBRARIES that one of CALLERS (the program's archives or libraries) leaves
# undefined, but those of HELD (the program defines them itself), an entry of
# that name jumps through a table of addresses that first sends every call
# to the loader and, once its library is loaded, to the library's function:
# the call's registers and stack reach it as the caller left them. Beside the
# table: each entry's name and library, and each library's own name (its
# SONAME) and whether it is loaded on one processor (those of ONE_PROCESSOR).
# The program then takes no symbol from those libraries at link time, and
# the link leaves them out of what the loader loads at the start. The
# entries are hidden: the program does not export them in the libraries'
# place, so that a library's calls of its own functions reach it.
cmake_minimum_required(VERSION 3.25)

set(wanted "")
foreach(caller IN LISTS CALLERS)
  # An object library's objects may hold a precompiled header, which calls
  # nothing.
  if(NOT caller MATCHES "\\.(o|a|so)$")
    continue()
  endif()
  if(caller MATCHES "\\.so$")
    set(dynamic -D)
  else()
    set(dynamic "")
  endif()
  execute_process(COMMAND ${NM} ${dynamic} --undefined-only --format=posix ${caller}
                  OUTPUT_VARIABLE undefined RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot list what ${caller} leaves undefined")
  endif()
  string(REPLACE "\n" ";" undefined "${undefined}")
  foreach(line IN LISTS undefined)
    if(line MATCHES "^([A-Za-z0-9_]+)(@[^ ]*)? U")
      list(APPEND wanted "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES wanted)
list(SORT wanted)

set(entries "")
set(libraries_of "")
set(library_names "")
set(library_flags "")
set(library 0)
foreach(file IN LISTS LIBRARIES)
  execute_process(COMMAND ${NM} -D --defined-only --format=posix ${file}
                  OUTPUT_VARIABLE defined RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot list the functions of ${file}")
  endif()
  execute_process(COMMAND ${OBJDUMP} -p ${file} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
  if(failed OR NOT headers MATCHES "SONAME +([^ \n]+)")
    message(FATAL_ERROR "cannot read the name of ${file}")
  endif()
  list(APPEND library_names "${CMAKE_MATCH_1}")
  if(file IN_LIST ONE_PROCESSOR)
    list(APPEND library_flags 1)
  else()
    list(APPEND library_flags 0)
  endif()
  # A variable per function of the library: a lookup, not a search.
  string(REPLACE "\n" ";" defined "${defined}")
  foreach(line IN LISTS defined)
    if(line MATCHES "^([A-Za-z0-9_]+)(@[^ ]*)? [TW] ")
      set(function_${library}_${CMAKE_MATCH_1} TRUE)
    endif()
  endforeach()
  foreach(name IN LISTS wanted)
    if(DEFINED function_${library}_${name} AND NOT DEFINED taken_${name} AND NOT name IN_LIST HELD)
      set(taken_${name} TRUE)
      list(APPEND entries "${name}")
      list(APPEND libraries_of "${library}")
    endif()
  endforeach()
  math(EXPR library "${library} + 1")
endforeach()
list(LENGTH entries count)
list(LENGTH library_names library_count)

set(text "# Written by cmake/DeferredLibraryEntries.cmake.\n\t.text\n")
set(table "")
set(names "")
set(index 0)
foreach(name IN LISTS entries)
  string(APPEND text "\t.p2align 4\n\t.globl ${name}\n\t.hidden ${name}\n\t.type ${name}, @function\n${name}:\n")
  string(APPEND text "\tjmp *tamrix_deferred_entries+${index}*8(%rip)\n\t.size ${name}, .-${name}\n")
  string(APPEND text ".Lload_${index}:\n\tmovl $${index}, %r11d\n\tjmp .Lload_and_call\n")
  string(APPEND table "\t.quad .Lload_${index}\n")
  string(APPEND names "\t.quad .Lname_${index}\n")
  math(EXPR index "${index} + 1")
endforeach()
# The loader is a C function of the entry's number: the argument registers
# (and %rax, the count of vector registers of a variadic call) are kept
# across it on a frame that leaves the stack as the caller had it, aligned
# to 16 for the call.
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
	movl %r11d, %edi
	call tamrix_load_deferred_library@PLT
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
	leaq tamrix_deferred_entries(%rip), %r10
	jmp *(%r10,%r11,8)
]=])
string(APPEND text "\n\t.data\n\t.p2align 3\n\t.globl tamrix_deferred_entries\n\t.hidden tamrix_deferred_entries\n")
string(APPEND text "tamrix_deferred_entries:\n${table}\t.quad 0\n")
string(APPEND text "\t.section .data.rel.ro,\"aw\"\n\t.p2align 3\n\t.globl tamrix_deferred_names\n")
string(APPEND text "\t.hidden tamrix_deferred_names\ntamrix_deferred_names:\n${names}\t.quad 0\n")
string(APPEND text "\t.globl tamrix_deferred_library_names\n\t.hidden tamrix_deferred_library_names\n")
string(APPEND text "tamrix_deferred_library_names:\n")
set(index 0)
foreach(name IN LISTS library_names)
  string(APPEND text "\t.quad .Llibrary_${index}\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND text "\t.quad 0\n\t.section .rodata\n\t.p2align 2\n")
foreach(symbol_and_list IN ITEMS "tamrix_deferred_entry_libraries|libraries_of"
                                  "tamrix_deferred_library_one_processor|library_flags")
  string(REPLACE "|" ";" parts "${symbol_and_list}")
  list(GET parts 0 symbol)
  list(GET parts 1 values)
  string(APPEND text "\t.globl ${symbol}\n\t.hidden ${symbol}\n${symbol}:\n")
  foreach(value IN LISTS ${values})
    string(APPEND text "\t.long ${value}\n")
  endforeach()
  string(APPEND text "\t.long 0\n")
endforeach()
string(APPEND text "\t.globl tamrix_deferred_entry_count\n\t.hidden tamrix_deferred_entry_count\n")
string(APPEND text "tamrix_deferred_entry_count:\n\t.long ${count}\n")
string(APPEND text "\t.globl tamrix_deferred_library_count\n\t.hidden tamrix_deferred_library_count\n")
string(APPEND text "tamrix_deferred_library_count:\n\t.long ${library_count}\n")
set(index 0)
foreach(name IN LISTS entries)
  string(APPEND text ".Lname_${index}:\n\t.asciz \"${name}\"\n")
  math(EXPR index "${index} + 1")
endforeach()
set(index 0)
foreach(name IN LISTS library_names)
  string(APPEND text ".Llibrary_${index}:\n\t.asciz \"${name}\"\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND text "\t.section .note.GNU-stack,\"\",@progbits\n")

include(${CMAKE_CURRENT_LIST_DIR}/WriteIfChanged.cmake)
write_if_changed(${OUTPUT} "${text}")
