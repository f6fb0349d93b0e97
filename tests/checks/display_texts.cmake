cmake_minimum_required(VERSION 3.24)
# Fails when code outside the reading's formatting unit spells one of the
# value's markers ("NO COM", "OL", "-OL", "HOLD") as a literal: consumers take
# the reading's state, and what arrives only as text is classified by
# meter/ReadingText. Comments are not looked at.
# Run as: cmake -DSOURCE_DIR=<root> -P display_texts.cmake

# Where the markers may stand, and why.
set(allowed
    meter/ReadingText.cpp          # the one formatting place
    # Readers of recorded files count and skip the markers in a line's fields.
    stats/StatsAccumulator.cpp
    stats/StatsTypes.h
    report/ReportChart.cpp
    plot/PlotFileReader.cpp
    cli/StatsCommand.cpp           # the statistics' labels
    cli/TraverseCommand.cpp        # its help names what the meter shows
)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/common/* ${SOURCE_DIR}/platform/* ${SOURCE_DIR}/meter/* ${SOURCE_DIR}/readout/*
     ${SOURCE_DIR}/recording/* ${SOURCE_DIR}/logger/* ${SOURCE_DIR}/viewer/* ${SOURCE_DIR}/plot/*
     ${SOURCE_DIR}/session/* ${SOURCE_DIR}/displays/* ${SOURCE_DIR}/app/* ${SOURCE_DIR}/cli/*
     ${SOURCE_DIR}/programs/* ${SOURCE_DIR}/stats/* ${SOURCE_DIR}/report/* ${SOURCE_DIR}/traverse/*
     ${SOURCE_DIR}/mqtt/*)
list(FILTER sources INCLUDE REGEX "\\.(h|cpp)$")

set(marker_regex "\"(NO COM|OL|-OL|HOLD)\"")
set(failures "")
foreach(source ${sources})
    if(source IN_LIST allowed)
        continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "${marker_regex}")
    foreach(line ${lines})
        string(REGEX REPLACE "//.*$" "" code "${line}")
        if(code MATCHES "${marker_regex}")
            string(STRIP "${line}" shown)
            list(APPEND failures "${source}: ${shown}")
        endif()
    endforeach()
endforeach()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "display texts spelled outside meter/ReadingText.cpp:\n  ${text}")
endif()
message(STATUS "no display text is compared outside meter/ReadingText.cpp")
