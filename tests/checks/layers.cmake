cmake_minimum_required(VERSION 3.24)
# Fails when the code's layering is broken: a folder that includes a header of a
# higher layer, or a logic folder that includes a widgets header or links the
# widgets library. Run as: cmake -DSOURCE_DIR=<root> -P layers.cmake

# Each folder's layer; a folder may include its own layer and those below.
set(layer_common 0)
set(layer_platform 1)
set(layer_meter 1)
set(layer_readout 2)
set(layer_recording 3)
set(layer_logger 4)
set(layer_viewer 4)
set(layer_plot 4)
set(layer_stats 4)
set(layer_traverse 5)
set(layer_chart 5)
set(layer_mqtt 5)
set(layer_session 5)
set(layer_displays 6)
set(layer_logger/ui 6)
set(layer_viewer/ui 6)
set(layer_plot/ui 6)
set(layer_report 6)
set(layer_traverse/ui 6)
set(layer_app 7)
set(layer_cli 8)
set(layer_sim 8)
set(layer_programs 9)

# Folders of one layer that must not reach each other either: the report draws
# with the chart, not with the plot window, and the plot window gets its
# report command from the main window.
set(apart "report:plot/ui" "plot/ui:report")
set(library_report report)
set(library_plot/ui plot_ui)

# Folders of plain logic: QtCore at most, never a widget.
set(logic_folders common meter readout recording session logger viewer plot stats traverse mqtt sim)
set(widget_include_regex "#include[ \t]*<(QtWidgets/|QtCharts/|QtPrintSupport/|Q(Widget|MainWindow|Dialog|Label|PushButton|Menu|MenuBar|Application|MessageBox|InputDialog|FileDialog|ListWidget|ScrollBar|LineEdit|Chart|ChartView|Printer|RadioButton|GroupBox|Frame|Layout|VBoxLayout|HBoxLayout|GraphicsView)>)")

set(failures "")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/common/* ${SOURCE_DIR}/platform/* ${SOURCE_DIR}/meter/* ${SOURCE_DIR}/readout/*
     ${SOURCE_DIR}/recording/* ${SOURCE_DIR}/logger/* ${SOURCE_DIR}/viewer/* ${SOURCE_DIR}/plot/*
     ${SOURCE_DIR}/session/* ${SOURCE_DIR}/displays/* ${SOURCE_DIR}/app/* ${SOURCE_DIR}/cli/*
     ${SOURCE_DIR}/sim/* ${SOURCE_DIR}/programs/*
     ${SOURCE_DIR}/stats/* ${SOURCE_DIR}/report/* ${SOURCE_DIR}/traverse/* ${SOURCE_DIR}/mqtt/*
     ${SOURCE_DIR}/chart/*)
list(FILTER sources INCLUDE REGEX "\\.(h|cpp)$")

function(folder_of path out)
    get_filename_component(dir ${path} DIRECTORY)
    if(dir MATCHES "^(logger|viewer|plot|traverse)/ui")
        string(REGEX REPLACE "^((logger|viewer|plot|traverse)/ui).*" "\\1" dir ${dir})
    else()
        string(REGEX REPLACE "/.*" "" dir ${dir})
    endif()
    set(${out} ${dir} PARENT_SCOPE)
endfunction()

foreach(source ${sources})
    folder_of(${source} folder)
    set(own ${layer_${folder}})
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#include")
    foreach(line ${includes})
        if(line MATCHES "#include[ \t]*\"([a-z]+(/ui)?)/[^\"]+\"")
            set(target ${CMAKE_MATCH_1})
            if(DEFINED layer_${target} AND layer_${target} GREATER own)
                list(APPEND failures "${source}: includes a higher layer: ${line}")
            endif()
            if("${folder}:${target}" IN_LIST apart)
                list(APPEND failures "${source}: ${folder} and ${target} are kept apart: ${line}")
            endif()
        endif()
        if(folder IN_LIST logic_folders AND line MATCHES "${widget_include_regex}")
            list(APPEND failures "${source}: a logic folder includes a widgets header: ${line}")
        endif()
    endforeach()
endforeach()

foreach(folder ${logic_folders})
    if(EXISTS ${SOURCE_DIR}/${folder}/CMakeLists.txt)
        file(READ ${SOURCE_DIR}/${folder}/CMakeLists.txt lists)
        string(REGEX REPLACE "add_subdirectory\\([^)]*\\)" "" lists "${lists}")
        if(lists MATCHES "Qt6::(Widgets|Charts|PrintSupport)")
            list(APPEND failures "${folder}/CMakeLists.txt: a logic library links a window library")
        endif()
    endif()
endforeach()

foreach(pair ${apart})
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    if(EXISTS ${SOURCE_DIR}/${from}/CMakeLists.txt)
        file(READ ${SOURCE_DIR}/${from}/CMakeLists.txt lists)
        string(REGEX REPLACE "#[^\n]*" "" lists "${lists}")
        if(lists MATCHES "quorvane_library\\([^)]*[ \t\n]${library_${to}}[ \t\n)]")
            list(APPEND failures "${from}/CMakeLists.txt: links ${library_${to}}: ${from} and ${to} are kept apart")
        endif()
    endif()
endforeach()

if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "Layering broken:\n${text}")
endif()
list(LENGTH sources count)
message(STATUS "Layering holds in ${count} sources")
