# The libraries of the browser build, built by web/build-deps.sh into TARNWICK_WEB_DEPS, under the names the
# desktop build finds them by.
set(TARNWICK_WEB_DEPS "" CACHE PATH "The prefix web/build-deps.sh printed")
if(NOT EXISTS "${TARNWICK_WEB_DEPS}/.complete")
  message(FATAL_ERROR "TARNWICK_WEB_DEPS must name a prefix of web/build-deps.sh (run scripts/build-web)")
endif()
set(TARNWICK_TESTS OFF CACHE BOOL "" FORCE)

# The code throws and catches C++ exceptions as on the desktop (the toolchain's prebuilt libraries have them
# in the JavaScript-based form only).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(web_lib ${TARNWICK_WEB_DEPS}/lib)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${TARNWICK_WEB_DEPS}/include)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${TARNWICK_WEB_DEPS}/include/SDL2)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${web_lib}/libSDL2.a)
add_library(PkgConfig::SDL2_TTF INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_TTF INTERFACE ${web_lib}/libSDL2_ttf.a ${web_lib}/libfreetype.a
                      ${web_lib}/libz.a PkgConfig::SDL2)
add_library(PkgConfig::LIBPNG INTERFACE IMPORTED)
target_include_directories(PkgConfig::LIBPNG INTERFACE ${TARNWICK_WEB_DEPS}/include)
target_link_libraries(PkgConfig::LIBPNG INTERFACE ${web_lib}/libpng16.a ${web_lib}/libz.a)

# The WebAssembly is most of a first visit's bytes: the app's code is built for size, except the drawing
# code that every frame runs (SDL2's renderer, in the libraries, keeps its own flags), and the link
# optimises for speed so that it does not undo that.
string(REPLACE "-O3" "-Oz" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
string(REPLACE "-O3" "-Oz" CMAKE_C_FLAGS_RELEASE "${CMAKE_C_FLAGS_RELEASE}")
# Optimised across the app's files at the link: code no caller keeps goes (2 % of the WebAssembly with brotli).
add_compile_options($<$<CONFIG:Release>:-flto>)

# tarnwick.js and tarnwick.wasm: a factory the page calls with its own Module (web/page.js); main runs once
# the page has loaded the package and the saved folders.
function(tarnwick_web_executable target)
  if(TARGET tarnwick_draw)
    target_compile_options(tarnwick_draw PRIVATE $<$<CONFIG:Release>:-O3>)
  endif()
  # SDL's renderer asks for OpenGL ES 2, which is WebGL 1, so WebGL 2's glue would be bytes that never run;
  # emscripten's small allocator takes the place of dlmalloc.
  target_link_options(${target} PRIVATE "$<$<CONFIG:Release>:-O3;-flto>"
    -sMODULARIZE=1 -sEXPORT_NAME=createTarnwick -sENVIRONMENT=web -sINVOKE_RUN=0 -sEXIT_RUNTIME=0
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sUSE_SDL=0 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -sMALLOC=emmalloc
    "-sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,callMain,UTF8ToString,addRunDependency,removeRunDependency]"
    "-sEXPORTED_FUNCTIONS=[_main,_tarnwick_dump,_tarnwick_back,_tarnwick_resize,_tarnwick_package_changed]")
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
endfunction()
