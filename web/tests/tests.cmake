# The browser editions driven in Chromium: each web/tests/*.test.mjs is one test, on the editions
# scripts/build-web wrote into build-web/ and this build's data server, sample data and app.
find_program(NODE_PROGRAM node REQUIRED)
file(GLOB web_test_scripts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/tests/*.test.mjs)
foreach(script IN LISTS web_test_scripts)
  get_filename_component(name ${script} NAME)
  string(REGEX REPLACE "\\.test\\.mjs$" "" name ${name})
  add_test(NAME web.${name} COMMAND ${NODE_PROGRAM} --test ${script} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/web)
  set_tests_properties(web.${name} PROPERTIES TIMEOUT 280
    ENVIRONMENT "TARNWICK_BUILD_DIR=${PROJECT_BINARY_DIR};TARNWICK_BUILD_WEB=${PROJECT_SOURCE_DIR}/build-web")
endforeach()
