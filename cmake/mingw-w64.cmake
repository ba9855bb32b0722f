# Cross-compiling for 64-bit Windows with Debian's MinGW-w64, against the SDK
# that scripts/windows/sdk.sh builds. The -posix compilers have std::thread,
# which Qt and <filesystem> need.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DNP_SDK="$(scripts/windows/sdk.sh --caminho)" ...
#
# NP_SDK may also come from the environment, or as CMAKE_PREFIX_PATH.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT NP_SDK AND DEFINED ENV{NP_SDK})
  set(NP_SDK "$ENV{NP_SDK}")
endif()
set(NP_SDK "${NP_SDK}" CACHE PATH "Windows SDK prefix(es) built by scripts/windows/sdk.sh")
# try_compile() projects read this file again without the cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NP_SDK)

# The SDK comes before MinGW's own folder, so its static zlib wins over the
# import library that libz-mingw-w64-dev puts there.
set(CMAKE_FIND_ROOT_PATH ${NP_SDK} ${CMAKE_PREFIX_PATH} /usr/x86_64-w64-mingw32)
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's code generators (moc, rcc, uic) are the Linux ones from Debian's
# qt6-base-dev-tools, of the same version as the SDK's Qt.
if(NOT DEFINED QT_HOST_PATH)
  set(QT_HOST_PATH /usr CACHE PATH "Where Qt's host tools are")
endif()
if(NOT DEFINED QT_HOST_PATH_CMAKE_DIR)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Where the host tools' CMake files are")
endif()

# pkg-config sees only the SDK's .pc files, never the Linux ones. The SDK's
# files name their prefix from their own folder (${pcfiledir}), so no sysroot
# is prepended.
set(_np_pc "")
foreach(_np_prefixo IN LISTS NP_SDK CMAKE_PREFIX_PATH)
  list(APPEND _np_pc "${_np_prefixo}/lib/pkgconfig" "${_np_prefixo}/share/pkgconfig")
endforeach()
list(REMOVE_DUPLICATES _np_pc)
string(REPLACE ";" ":" _np_pc "${_np_pc}")
set(ENV{PKG_CONFIG_LIBDIR} "${_np_pc}")
set(ENV{PKG_CONFIG_PATH} "")
unset(ENV{PKG_CONFIG_SYSROOT_DIR})
unset(_np_pc)
unset(_np_prefixo)
