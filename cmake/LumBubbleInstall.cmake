# Installation: headers under include/lumbubble, the three shared libraries, a
# CMake package (find_package(LumBubble)) and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(LUMBUBBLE_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/lumbubble)
set(LUMBUBBLE_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/LumBubble)

foreach(target lumbubble lumuibase tovutil)
    target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${LUMBUBBLE_INSTALL_INCLUDEDIR}>)
endforeach()

install(TARGETS lumbubble lumuibase tovutil
    EXPORT LumBubbleTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

file(GLOB LUMBUBBLE_PUBLIC_HEADERS ${LUMBUBBLE_ROOT}/include/*.h)
install(FILES
    ${LUMBUBBLE_PUBLIC_HEADERS}
    # The history widget holds its model by value, so hosts compile against it.
    ${LUMBUBBLE_ROOT}/src/view/LumBubbleHistory.h
    ${LUMBUBBLE_ROOT}/src/host/LumUiBase.h
    ${LUMBUBBLE_ROOT}/src/host/CusShadowMenu.h
    ${LUMBUBBLE_ROOT}/src/host/MultiLang.h
    ${LUMBUBBLE_ROOT}/hostkit/LumHostStyle.h
    ${LUMBUBBLE_ROOT}/hostkit/LumHostLang.h
    ${LUMBUBBLE_ROOT}/hostkit/LumHostDefaultTheme.h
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

configure_file(${LUMBUBBLE_ROOT}/cmake/lumbubble.pc.in ${CMAKE_CURRENT_BINARY_DIR}/lumbubble.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/lumbubble.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
