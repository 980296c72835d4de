# The widget host that the tests, the benchmarks and the fuzz targets share, built over a
# given build of the IDE's widgets: zgui for the tests and the benchmarks, the fuzz
# targets' instrumented copy for them.
set(ZIDE_WIDGET_HOST_DIR ${CMAKE_CURRENT_LIST_DIR})

function(zide_widget_host name gui)
  add_library(${name} STATIC
    ${ZIDE_WIDGET_HOST_DIR}/WidgetHost.cpp
    ${ZIDE_WIDGET_HOST_DIR}/Settle.cpp
    ${ZIDE_WIDGET_HOST_DIR}/ModelText.cpp)
  target_include_directories(${name} PUBLIC ${ZIDE_WIDGET_HOST_DIR}/.. ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${gui})
endfunction()
