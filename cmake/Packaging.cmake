# Installation and packages. `cmake --install` puts the tool in bin/ with its
# manual page and documentation (copyright, changelog);
# `cpack` makes a .deb of the native build and, in a Windows build, a zip of
# orbel.exe with README.txt, LICENSE.txt and CHANGES.txt, all text in CR LF.
# `cpack --config CPackSourceConfig.cmake` packs the sources without build
# trees.
#
# Two builds of the same source give the same bytes: the executable carries
# no build time (the PE header's time stamp is left at 0), every generated
# file is written by the configure step from the sources alone, compressed
# without a name or time, and every packaged file and folder is dated at
# ORBEL_SOURCE_DATE_EPOCH.

include(GNUInstallDirs)

# The date of the packaged files: SOURCE_DATE_EPOCH where the environment
# sets it (as Debian's builders do); else, in a git work tree of these
# sources, the time of its last commit; else, in sources unpacked from the
# source package, the time of the commit they were packed from, which
# `git archive` wrote into packaging/source-date; else the time of the
# changelog file. Sources unpacked inside another git work tree are not of
# its commits.
set(orbel_changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
set(ORBEL_SOURCE_DATE_EPOCH "")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ORBEL_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE orbel_work_tree OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE orbel_git_status ERROR_QUIET)
    if(orbel_git_status EQUAL 0)
      file(REAL_PATH "${orbel_work_tree}" orbel_work_tree)
      file(REAL_PATH "${PROJECT_SOURCE_DIR}" orbel_sources)
    endif()
    if(orbel_git_status EQUAL 0 AND orbel_work_tree STREQUAL orbel_sources)
      execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE ORBEL_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
  if(NOT ORBEL_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/source-date ORBEL_SOURCE_DATE_EPOCH LIMIT_COUNT 1)
  endif()
  if(NOT ORBEL_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    file(TIMESTAMP ${orbel_changelog} ORBEL_SOURCE_DATE_EPOCH "%s" UTC)
  endif()
endif()

# Copies a text file of the sources into the build tree, its line ends CR LF
# where `crlf` is set.
function(orbel_text_file source target crlf)
  file(READ ${source} text)
  if(crlf)
    string(REPLACE "\n" "\r\n" text "${text}")
  endif()
  file(WRITE ${target} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

# Writes the changelog (Debian's form) as plain text for Windows users, its
# line ends CR LF: each entry's first line, "orbel (VERSION) DIST;
# urgency=...", becomes "orbel VERSION", underlined; its closing line,
# " -- NAME <ADDRESS>  DAY, DATE TIME ZONE", becomes "  Released DATE.";
# the list of changes between them stays as it is.
function(orbel_changes_text source target)
  file(STRINGS ${source} lines)
  set(text "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([a-z0-9.+-]+) [(]([^)]+)[)]")
      set(heading "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
      string(LENGTH "${heading}" length)
      string(REPEAT "-" ${length} rule)
      string(APPEND text "${heading}\r\n${rule}\r\n")
    elseif(line MATCHES "^ -- .*  ([A-Z][a-z][a-z], )?([0-9]+ [A-Z][a-z]+ [0-9]+) ")
      string(APPEND text "  Released ${CMAKE_MATCH_2}.\r\n")
    else()
      string(APPEND text "${line}\r\n")
    endif()
  endforeach()
  file(WRITE ${target} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

# Compresses `source` into `target` as Debian ships manual pages and
# changelogs: gzip at its best compression, without the file's name or time.
function(orbel_gzip source target)
  find_program(ORBEL_GZIP gzip REQUIRED)
  add_custom_command(OUTPUT ${target}
    COMMAND ${ORBEL_GZIP} -9 -n -c ${source} > ${target}
    DEPENDS ${source} VERBATIM)
endfunction()

set(orbel_out ${PROJECT_BINARY_DIR}/packaging)
if(WIN32)
  # The Windows folder: the executable and its texts side by side, the texts
  # with CR LF line ends, which every Windows editor shows right.
  install(TARGETS orbel orbel-encode orbel-check RUNTIME DESTINATION .)
  orbel_text_file(${PROJECT_SOURCE_DIR}/packaging/README-windows.txt ${orbel_out}/README.txt ON)
  orbel_text_file(${PROJECT_SOURCE_DIR}/LICENSE ${orbel_out}/LICENSE.txt ON)
  orbel_changes_text(${orbel_changelog} ${orbel_out}/CHANGES.txt)
  install(FILES ${orbel_out}/README.txt ${orbel_out}/LICENSE.txt ${orbel_out}/CHANGES.txt DESTINATION .)
else()
  install(TARGETS orbel orbel-encode orbel-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The copyright file in Debian's machine-readable form. Its licence text is
  # that of LICENSE from "Permission" on, each line indented by one space and
  # a blank line written as " .".
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE orbel_license)
  string(REGEX REPLACE "^.*\n\n(Permission)" "\\1" orbel_license "${orbel_license}")
  string(REGEX REPLACE "\n+$" "" orbel_license "${orbel_license}")
  string(REPLACE "\n\n" "\n.\n" orbel_license "${orbel_license}")
  string(REPLACE "\n" "\n " orbel_license "${orbel_license}")
  file(WRITE ${orbel_out}/copyright
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: orbel\n"
    "Upstream-Contact: orbel developers <dev@orbel.invalid>\n"
    "\n"
    "Files: *\n"
    "Copyright: 2026 the orbel developers\n"
    "License: Expat\n"
    " ${orbel_license}\n")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

  orbel_gzip(${orbel_changelog} ${orbel_out}/changelog.gz)
  orbel_gzip(${PROJECT_SOURCE_DIR}/doc/orbel.1 ${orbel_out}/orbel.1.gz)
  orbel_gzip(${PROJECT_SOURCE_DIR}/doc/orbel-encode.1 ${orbel_out}/orbel-encode.1.gz)
  orbel_gzip(${PROJECT_SOURCE_DIR}/doc/orbel-check.1 ${orbel_out}/orbel-check.1.gz)
  add_custom_target(orbel_docs ALL
    DEPENDS ${orbel_out}/changelog.gz ${orbel_out}/orbel.1.gz ${orbel_out}/orbel-encode.1.gz
            ${orbel_out}/orbel-check.1.gz)
  install(FILES ${orbel_out}/orbel.1.gz ${orbel_out}/orbel-encode.1.gz ${orbel_out}/orbel-check.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # The manual page is the user's text; the README, which tells how to get,
  # build and try the tool, is not installed.
  install(FILES ${orbel_out}/copyright ${orbel_out}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_PACKAGE_NAME orbel)
set(CPACK_PACKAGE_VENDOR "orbel developers")
set(CPACK_PACKAGE_CONTACT "orbel developers <dev@orbel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "orbel shows, step by step, how a binary arithmetic code is decoded.
The user enters a code value with its length in bits, the number of
symbols to decode and the probability of symbol 0 of a memoryless
two-symbol source; orbel prints the source model, the code fraction,
one row per step with the symbol and the interval after it, and the
decoded bits. Every figure is exact to the last digit shown.
.
It is a teaching aid for courses on data compression and information
theory, and runs in any terminal.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
# A release build is stripped as it is linked, and packed as built; the
# other builds (Debug, RelWithDebInfo) are stripped as they are packed.
if(NOT CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
  set(CPACK_STRIP_FILES ON)
endif()
# Read by cpack as it starts, run after it has installed into its staging
# folder and again after it has made each package: stops a .deb that could
# not get its Depends, gives every file and folder staged its package mode
# and dates it at ORBEL_SOURCE_DATE_EPOCH, and gives the .deb's members
# their modes, so that neither the builder's umask nor the time of the
# build reaches the packages.
configure_file(${PROJECT_SOURCE_DIR}/cmake/CPackProject.cmake.in ${orbel_out}/CPackProject.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${orbel_out}/CPackProject.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${orbel_out}/CPackProject.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${orbel_out}/CPackProject.cmake)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(CPACK_PACKAGE_FILE_NAME orbel-${PROJECT_VERSION}-windows-x86)
  else()
    set(CPACK_PACKAGE_FILE_NAME orbel-${PROJECT_VERSION}-windows-x64)
  endif()
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION education)
  # Depends as the executable needs it, with the lowest version of each
  # library that has every symbol it uses (dpkg-shlibdeps, from dpkg-dev).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME orbel-${PROJECT_VERSION})
# Build trees, editor and git files stay out of the source package.
set(CPACK_SOURCE_IGNORE_FILES "^${PROJECT_SOURCE_DIR}/build/" "^${PROJECT_SOURCE_DIR}/out/" "/[.]git/" "/[.]git$" "/compile_commands[.]json$" "[.]swp$" "~$")
include(CPack)
