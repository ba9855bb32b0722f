# The Debian package, made by CPack from a Release build:
#   cmake -S . -B build-pacote -DCMAKE_BUILD_TYPE=Release -DNP_BUILD_TESTS=OFF -DNP_BUILD_BENCH=OFF
#   cmake --build build-pacote --target nota-promissoria && (cd build-pacote && cpack -G DEB)

set(NP_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/nota-promissoria)

# Manual page and changelog compressed as Debian policy wants them.
set(VERSAO ${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/data/man/nota-promissoria.1
               ${CMAKE_BINARY_DIR}/pacote/nota-promissoria.1 @ONLY)
# The newest entry takes the project's version.
configure_file(${PROJECT_SOURCE_DIR}/data/changelog.in ${CMAKE_BINARY_DIR}/pacote/changelog @ONLY)
find_program(GZIP_EXECUTABLE gzip REQUIRED)
foreach(arquivo nota-promissoria.1 changelog)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/pacote/${arquivo}.gz
    COMMAND ${GZIP_EXECUTABLE} -9nf -k ${arquivo}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/pacote
    DEPENDS ${CMAKE_BINARY_DIR}/pacote/${arquivo})
endforeach()
add_custom_target(np_pacote_docs ALL DEPENDS
  ${CMAKE_BINARY_DIR}/pacote/nota-promissoria.1.gz ${CMAKE_BINARY_DIR}/pacote/changelog.gz)

install(FILES ${CMAKE_BINARY_DIR}/pacote/nota-promissoria.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/data/copyright
              ${CMAKE_BINARY_DIR}/pacote/changelog.gz
        DESTINATION ${NP_DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${NP_DOC_DIR} RENAME LICENSE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nota-promissoria)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Equipe Nota Promissória <maintainers@users.noreply.c-seed-1f4ec9af.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "preenche, visualiza, salva em PDF e imprime notas promissórias")
# CPack puts the summary on the first line itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Programa de desktop em que se preenche uma NOTA PROMISSÓRIA brasileira,
vê-se a página A4 ao vivo, salva-se em PDF e imprime-se. Confere datas,
CPF e CNPJ e o valor por extenso.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no library link shows: the window's fonts (Arial's metric twin and the
# buttons' emoji), Qt's platform plugins and its Brazilian Portuguese texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-liberation, fonts-noto-color-emoji, qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
# Directories the package shares with the system belong to root, 0755.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
