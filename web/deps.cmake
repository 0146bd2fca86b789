# The libraries of the web build, built by web/build into OARFISH_WEB_PREFIX, under the names
# the desktop build finds them by, so the game's own CMake files stay as they are.
if(NOT OARFISH_WEB_PREFIX)
  message(FATAL_ERROR "the web build needs OARFISH_WEB_PREFIX (web/build sets it)")
endif()
set(p ${OARFISH_WEB_PREFIX})

function(web_lib target)
  cmake_parse_arguments(W "" "" "LIBS;INCLUDES;DEFINES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${W_LIBS}"
    INTERFACE_INCLUDE_DIRECTORIES "${W_INCLUDES}" INTERFACE_COMPILE_DEFINITIONS "${W_DEFINES}")
endfunction()

# Header-only libraries come from the machine's own packages, each through a folder holding
# only its link, so no other machine header is on the path.
set(web_headers ${CMAKE_BINARY_DIR}/web_headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(dir glm fmt nlohmann)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run ./setup")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
endforeach()

# Link library files by path: "-lSDL2_mixer" would be taken for Emscripten's own download.
web_lib(PkgConfig::SDL2 LIBS ${p}/lib/libSDL2.a INCLUDES ${p}/include/SDL2)
web_lib(PkgConfig::SDL2_TTF LIBS ${p}/lib/libSDL2_ttf.a ${p}/lib/libfreetype.a INCLUDES ${p}/include/SDL2)
web_lib(PkgConfig::SDL2_MIXER LIBS ${p}/lib/libSDL2_mixer.a INCLUDES ${p}/include/SDL2)
web_lib(PkgConfig::FONTCONFIG)  # the compat header stands in for it
web_lib(PkgConfig::HARFBUZZ LIBS ${p}/lib/libharfbuzz.a ${p}/lib/libfreetype.a INCLUDES ${p}/include/harfbuzz)
web_lib(SQLite::SQLite3 LIBS ${p}/lib/libsqlite3.a INCLUDES ${p}/include)
web_lib(PNG::PNG LIBS ${p}/lib/libpng.a ${p}/lib/libz.a INCLUDES ${p}/include)
web_lib(fmt::fmt INCLUDES ${web_headers} DEFINES FMT_HEADER_ONLY=1)
web_lib(nlohmann_json::nlohmann_json INCLUDES ${web_headers})
web_lib(glm::glm INCLUDES ${web_headers})
web_lib(Threads::Threads)
set(BULLET_INCLUDE_DIRS ${p}/include/bullet)
set(BULLET_LIBRARIES ${p}/lib/libBulletDynamics.a ${p}/lib/libBulletCollision.a ${p}/lib/libLinearMath.a)

# What the older tool chain lacks of C++20, in small headers found before its own.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/src/platform/compat)
# clang 14 finds the coroutine templates in std::experimental and says so on every use.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# The web preset compiles C++ at -O2 without inlining functions not marked inline: clang 14
# crashes splitting some of the game's coroutines at -O2 and -O3 otherwise.
