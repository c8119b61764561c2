# Every third-party library comes from Debian's packages (scripts/setup installs them).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Protobuf REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(BZip2 REQUIRED)
find_package(Freetype REQUIRED)
find_package(jsoncpp CONFIG REQUIRED)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
pkg_check_modules(SDL2MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)

find_path(IRRLICHT_INCLUDE_DIR irrlicht.h PATH_SUFFIXES irrlicht REQUIRED)
find_library(IRRLICHT_LIBRARY NAMES Irrlicht REQUIRED)
add_library(Irrlicht::Irrlicht UNKNOWN IMPORTED)
set_target_properties(Irrlicht::Irrlicht PROPERTIES
  IMPORTED_LOCATION ${IRRLICHT_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${IRRLICHT_INCLUDE_DIR})

# The JDK 17 of Debian: jni.h for the library's JNI entry points, the VM and the Java tools for
# the JNI tests.
set(VX_JDK_HOME /usr/lib/jvm/java-17-openjdk-amd64 CACHE PATH "The JDK the JNI code builds against")
find_path(JNI_INCLUDE_DIR jni.h PATHS ${VX_JDK_HOME}/include NO_DEFAULT_PATH REQUIRED)
find_path(JNI_MD_INCLUDE_DIR jni_md.h PATHS ${VX_JDK_HOME}/include/linux NO_DEFAULT_PATH REQUIRED)
add_library(JNI::Headers INTERFACE IMPORTED)
set_target_properties(JNI::Headers PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${JNI_INCLUDE_DIR};${JNI_MD_INCLUDE_DIR}")
find_library(JNI_JVM_LIBRARY jvm PATHS ${VX_JDK_HOME}/lib/server NO_DEFAULT_PATH)
find_program(VX_JAVA java PATHS ${VX_JDK_HOME}/bin NO_DEFAULT_PATH)
find_program(VX_JAVAC javac PATHS ${VX_JDK_HOME}/bin NO_DEFAULT_PATH)

find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
add_library(RapidJSON INTERFACE)
target_include_directories(RapidJSON INTERFACE ${RAPIDJSON_INCLUDE_DIR})

# Debian builds cpp-httplib as a shared library with TLS, zlib and Brotli support; its
# pkg-config file carries the matching compile definitions.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(httplib INTERFACE)
target_link_libraries(httplib INTERFACE PkgConfig::HTTPLIB Threads::Threads)

if(VX_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(VX_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
