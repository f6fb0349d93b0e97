# Makes a program's man page from its own help, so that it cannot fall behind:
# help2man turns `PROGRAM --help` into the page, the sections of INCLUDE added;
# a program with commands (quorvane-cli) gets a section for each with its
# `help COMMAND` text.
# Usage: cmake -DPROGRAM=... -DINCLUDE=page.h2m -DVERSION=... -DOUTPUT=page.1.gz -P ManPage.cmake
cmake_policy(SET CMP0054 NEW)
foreach(variable PROGRAM INCLUDE VERSION OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "ManPage.cmake needs -D${variable}=...")
    endif()
endforeach()
find_program(HELP2MAN help2man REQUIRED)

set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{LC_ALL} C.UTF-8)
# Run by its name, so that the help's usage line shows the name and not the build's path.
get_filename_component(program_dir ${PROGRAM} DIRECTORY)
get_filename_component(program_name ${PROGRAM} NAME)
set(ENV{PATH} "${program_dir}:$ENV{PATH}")
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE tool_help RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${PROGRAM} --help failed")
endif()

# The commands are the lines of the "Commands:" block: two blanks, the name, the summary.
set(commands "")
if(tool_help MATCHES "\nCommands:\n(([^\n]+\n)+)")
    string(REPLACE "\n" ";" lines "${CMAKE_MATCH_1}")
    foreach(line IN LISTS lines)
        if(line MATCHES "^  ([a-z][a-z0-9-]*)  " AND NOT CMAKE_MATCH_1 STREQUAL "help")
            list(APPEND commands ${CMAKE_MATCH_1})
        endif()
    endforeach()
    if(NOT commands)
        message(FATAL_ERROR "no commands found in the Commands block of ${PROGRAM}'s help")
    endif()
endif()

# One section per command, its help as it stands (roff: backslashes and lines
# starting with a control character escaped).
set(sections "")
if(commands)
    set(sections "[COMMANDS]\n")
endif()
foreach(command IN LISTS commands)
    execute_process(COMMAND ${PROGRAM} help ${command} OUTPUT_VARIABLE help RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${PROGRAM} help ${command} failed")
    endif()
    string(REPLACE "\\" "\\e" help "${help}")
    string(REPLACE "-" "\\-" help "${help}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
    string(REPLACE "\\-" "\\-" title "${command}")
    string(REPLACE "-" "\\-" title "${command}")
    string(APPEND sections ".SS ${title}\n.nf\n${help}.fi\n")
endforeach()

get_filename_component(output_dir ${OUTPUT} DIRECTORY)
get_filename_component(page ${OUTPUT} NAME_WLE)
set(includes --include=${INCLUDE})
if(commands)
    set(commands_include ${output_dir}/${page}.commands.h2m)
    file(WRITE ${commands_include} "${sections}")
    list(APPEND includes --include=${commands_include})
endif()

execute_process(
    COMMAND ${HELP2MAN} --no-info --section=1 --source=Quorvane\ ${VERSION} --manual=User\ Commands
            ${includes} --output=${output_dir}/${page} ${program_name}
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "help2man failed on ${PROGRAM}")
endif()
execute_process(COMMAND gzip -9 -n -c ${output_dir}/${page} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "gzip could not compress ${output_dir}/${page}")
endif()
