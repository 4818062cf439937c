# Adds each listed sub-folder that has a CMakeLists.txt.
function(modista_subdirs)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# modista_add_gtest(<name> SOURCES a.cpp ... LIBS lib ...)
# One GoogleTest executable; every case becomes a CTest test that runs offscreen.
function(modista_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # modista_testsupport brings its own main with a QApplication
  if("modista_testsupport" IN_LIST T_LIBS)
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest Qt6::Test)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Qt6::Test)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
