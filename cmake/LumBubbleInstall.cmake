# Installation: headers under include/lumbubble, the three shared libraries, a
# CMake package (find_package(LumBubble)) and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(LUMBUBBLE_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/lumbubble)
set(LUMBUBBLE_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/LumBubble)

foreach(target lumbubble lumuibase tovutil)
    target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${LUMBUBBLE_INSTALL_INCLUDEDIR}>)
endforeach()

# Installed side by side, each library finds the others next to itself even
# when the host's executable does not name them all.
set_target_properties(lumbubble lumuibase tovutil PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS lumbubble lumuibase tovutil
    EXPORT LumBubbleTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The theme tool finds the libraries in the library folder from its own.
file(RELATIVE_PATH LUMBUBBLE_BIN_TO_LIB /root/${CMAKE_INSTALL_BINDIR} /root/${CMAKE_INSTALL_LIBDIR})
set_target_properties(lumhost-theme PROPERTIES INSTALL_RPATH "$ORIGIN/${LUMBUBBLE_BIN_TO_LIB}")
install(TARGETS lumhost-theme RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

file(GLOB LUMBUBBLE_PUBLIC_HEADERS ${LUMBUBBLE_ROOT}/include/*.h)
install(FILES
    ${LUMBUBBLE_PUBLIC_HEADERS}
    # The history widget holds its model (and the model its index sets) by
    # value, so hosts compile against them.
    ${LUMBUBBLE_ROOT}/src/view/LumBubbleHistory.h
    ${LUMBUBBLE_ROOT}/src/view/LumBubbleEntryIds.h
    ${LUMBUBBLE_ROOT}/src/view/LumBubbleIndexRanges.h
    ${LUMBUBBLE_ROOT}/src/view/LumBubbleIndexSet.h
    ${LUMBUBBLE_ROOT}/src/host/LumUiBase.h
    ${LUMBUBBLE_ROOT}/src/host/CusShadowMenu.h
    ${LUMBUBBLE_ROOT}/src/host/MultiLang.h
    ${LUMBUBBLE_ROOT}/hostkit/LumHostStyle.h
    ${LUMBUBBLE_ROOT}/hostkit/LumHostLang.h
    ${LUMBUBBLE_ROOT}/hostkit/LumHostDefaultTheme.h
    ${LUMBUBBLE_ROOT}/hostkit/LumHostDarkTheme.h
    ${LUMBUBBLE_ROOT}/hostkit/LumHostThemeNotifier.h
    ${LUMBUBBLE_GENERATED_INCLUDE}/LumBubbleVersion.h
    DESTINATION ${LUMBUBBLE_INSTALL_INCLUDEDIR})

install(EXPORT LumBubbleTargets NAMESPACE LumBubble:: DESTINATION ${LUMBUBBLE_CMAKEDIR})
configure_package_config_file(${LUMBUBBLE_ROOT}/cmake/LumBubbleConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/LumBubbleConfig.cmake
    INSTALL_DESTINATION ${LUMBUBBLE_CMAKEDIR})
# 0.x releases make no promise across minor versions.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/LumBubbleConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/LumBubbleConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/LumBubbleConfigVersion.cmake
    DESTINATION ${LUMBUBBLE_CMAKEDIR})

# The pkg-config file names its directories relative to its own place
# (${pcfiledir}), so it stays right for any --prefix given at install time.
set(LUMBUBBLE_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${LUMBUBBLE_PC_DIR}")
    message(FATAL_ERROR "lumbubble.pc needs a relative CMAKE_INSTALL_LIBDIR, not ${CMAKE_INSTALL_LIBDIR}")
endif()
file(RELATIVE_PATH LUMBUBBLE_PC_PREFIX_FROM_PCDIR /root/${LUMBUBBLE_PC_DIR} /root)
string(REGEX REPLACE "/$" "" LUMBUBBLE_PC_PREFIX_FROM_PCDIR "${LUMBUBBLE_PC_PREFIX_FROM_PCDIR}")
foreach(dir LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
        set(LUMBUBBLE_PC_${dir} "${CMAKE_INSTALL_${dir}}")
    else()
        set(LUMBUBBLE_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
    endif()
endforeach()
# A Qt built with -reduce-relocations makes every user compile with -fPIC; its
# CMake targets say so, its pkg-config files do not, so ours does.
set(LUMBUBBLE_PC_EXTRA_CFLAGS "")
get_target_property(LUMBUBBLE_QT_CORE_OPTIONS Qt5::Core INTERFACE_COMPILE_OPTIONS)
if(LUMBUBBLE_QT_CORE_OPTIONS AND "-fPIC" IN_LIST LUMBUBBLE_QT_CORE_OPTIONS)
    string(APPEND LUMBUBBLE_PC_EXTRA_CFLAGS " -fPIC")
endif()
configure_file(${LUMBUBBLE_ROOT}/cmake/lumbubble.pc.in ${CMAKE_CURRENT_BINARY_DIR}/lumbubble.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/lumbubble.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
