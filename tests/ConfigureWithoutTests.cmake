# Run by the ctest test configure_without_tests: cmake -DSOURCE=... -DBINARY=... -DGENERATOR=... -DCXX=... -P this.
file(REMOVE_RECURSE "${BINARY}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BINARY}" -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX}"
          -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON
          -DCMAKE_LINK_LIBRARIES_ONLY_TARGETS=ON --no-warn-unused-cli
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the build without tests does not configure")
endif()
file(REMOVE_RECURSE "${BINARY}")
