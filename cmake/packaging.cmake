# Installing lumora: the two executables, the manual pages made from the
# command table at build time, the shell completion scripts, the stand-in
# host CLIs for trying the plugin against the sandbox, and a Debian
# package of all of it (cpack -G DEB in the build directory).
include(GNUInstallDirs)

# Manual pages. The generator reads the same command table as the metadata
# answers, so a new command or option reaches lumora(1) without an edit.
add_executable(lumora-manpage-gen src/manpage_gen.cpp)
target_include_directories(lumora-manpage-gen PRIVATE "${PROJECT_SOURCE_DIR}")
target_link_libraries(lumora-manpage-gen PRIVATE lm_commands lm_i18n lm_version)

# The title line's date: today, or the day of SOURCE_DATE_EPOCH when it is
# set, which string(TIMESTAMP) honours; a reproducible build sets it.
string(TIMESTAMP lm_man_date "%Y-%m-%d" UTC)
set(lm_man_dir "${CMAKE_BINARY_DIR}/man")
set(lm_man_pages "")
foreach(page IN ITEMS lumora sandbox)
  if(page STREQUAL "lumora")
    set(file "lumora.1")
  else()
    set(file "lumora-sandbox.1")
  endif()
  add_custom_command(OUTPUT "${lm_man_dir}/${file}" "${lm_man_dir}/${file}.gz"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${lm_man_dir}"
    COMMAND lumora-manpage-gen ${page} ${lm_man_date} "${lm_man_dir}/${file}"
    # Debian installs manual pages compressed; -n keeps the name and time
    # out of the archive so the bytes depend on the text alone.
    COMMAND gzip -9 -n -f -k "${lm_man_dir}/${file}"
    DEPENDS lumora-manpage-gen
    COMMENT "Writing the manual page ${file}")
  list(APPEND lm_man_pages "${lm_man_dir}/${file}")
endforeach()
add_custom_target(lumora-manpages ALL DEPENDS ${lm_man_pages})

install(TARGETS lumora lumora-sandbox RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# The stand-in host CLIs, so that a package alone is enough to try the plugin
# against the sandbox. Not in bin/: they are not the real host CLIs.
install(PROGRAMS scripts/nvcloud scripts/orbctl DESTINATION "${CMAKE_INSTALL_DATADIR}/lumora")
install(FILES "${lm_man_dir}/lumora.1.gz" "${lm_man_dir}/lumora-sandbox.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
# bash-completion loads completions/<command> on first use, from
# share/bash-completion under /usr and /usr/local alike.
install(FILES scripts/completion/lumora.bash RENAME lumora
        DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions")
# zsh looks in site-functions under /usr/local, but Debian's zsh does not
# look in /usr/share/zsh/site-functions: under /usr (the package) the file
# goes to vendor-completions. The prefix is only known at install time (cpack
# installs under /usr whatever the build was configured with).
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(lm_zsh_dir \"vendor-completions\")
  else()
    set(lm_zsh_dir \"site-functions\")
  endif()
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/zsh/\${lm_zsh_dir}\"
       TYPE FILE RENAME _lumora FILES \"${PROJECT_SOURCE_DIR}/scripts/completion/lumora.zsh\")
")

# The Debian package: lumora_<version>_<arch>.deb.
set(LUMORA_PACKAGE_MAINTAINER "Lumora plugin maintainers <lumora@localhost>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumora)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Manage Norvane Lumora from the nvcloud and orbctl CLIs")
set(CPACK_PACKAGE_DESCRIPTION
    "A plugin of the nvcloud and orbctl command-line interfaces that administers Lumora, a managed Apache Kafka service: topics, consumer groups, cluster and broker configuration, geo-replication, ACLs, Kafka users and schemas. Includes lumora-sandbox, a local stand-in for the services the plugin talks to.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LUMORA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# What the executables link shows in their dynamic sections and is found by
# dpkg-shlibdeps. libcurl and libzip are opened on first use instead
# (src/hostsdk/http/curl_api.cpp, src/plugin/commands/schemas/zip_on_demand.cpp),
# so they are named here: libcurl.so.4 with curl_url_strerror (7.80), and
# libzip.so.4 or .5.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.80.0), libzip4 (>= 1.0) | libzip5")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ca-certificates")
# The stand-in host CLIs of share/lumora log in with python3 and curl.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion, python3, curl")
include(CPack)

if(LUMORA_TESTS)
  # The pages pass a manual-page linter with nothing to say: mandoc's lint
  # when it is installed (scripts/setup installs it), groff's warnings too.
  find_program(LUMORA_MANDOC mandoc)
  find_program(LUMORA_GROFF groff)
  set(lm_lint "${PROJECT_SOURCE_DIR}/tests/package/lint_manpages.sh")
  if(LUMORA_MANDOC)
    add_test(NAME Package.ManpagesMandocLint
             COMMAND "${lm_lint}" "${LUMORA_MANDOC}" -Tlint -W warning -- ${lm_man_pages})
  endif()
  if(LUMORA_GROFF)
    add_test(NAME Package.ManpagesGroffWarnings
             COMMAND "${lm_lint}" "${LUMORA_GROFF}" -man -ww -z -- ${lm_man_pages})
  endif()
  add_test(NAME Package.InstallAndRun
           COMMAND "${PROJECT_SOURCE_DIR}/tests/package/package_test.sh"
                   "${CMAKE_BINARY_DIR}" "${PROJECT_SOURCE_DIR}")
  set_tests_properties(Package.InstallAndRun PROPERTIES TIMEOUT 300)
endif()
