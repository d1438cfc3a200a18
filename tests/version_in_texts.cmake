# The texts that give readers the tool's version, each checked against the
# project's version, so that the version is set in CMakeLists.txt alone and
# a release that changes it cannot leave a text behind:
#   cmake -DVERSION=<PROJECT_VERSION> -DSOURCE=<source dir> -P version_in_texts.cmake
# the changelog's newest entry, the manual pages' title lines, the first line
# of the Windows README, and every package file name in README.md.
set(problems "")

function(expect_match file regex what)
  file(STRINGS ${SOURCE}/${file} lines REGEX "${regex}")
  if(NOT lines)
    set(problems "${problems}\n${file}: ${what} does not give version ${VERSION}" PARENT_SCOPE)
  endif()
endfunction()

string(REPLACE "." "[.]" version "${VERSION}")
file(STRINGS ${SOURCE}/packaging/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^orbel \\(${version}\\) ")
  string(APPEND problems "\npackaging/changelog: the newest entry is \"${newest}\", not of version ${VERSION}")
endif()
file(STRINGS ${SOURCE}/packaging/README-windows.txt first LIMIT_COUNT 1)
if(NOT first MATCHES "^orbel ${version} ")
  string(APPEND problems "\npackaging/README-windows.txt: the first line \"${first}\" is not of version ${VERSION}")
endif()
expect_match(doc/orbel.1 "^\\.TH ORBEL 1 \"[0-9-]+\" \"orbel ${version}\"" "the title line (.TH)")
expect_match(doc/orbel-encode.1 "^\\.TH ORBEL-ENCODE 1 \"[0-9-]+\" \"orbel ${version}\"" "the title line (.TH)")
expect_match(doc/orbel-check.1 "^\\.TH ORBEL-CHECK 1 \"[0-9-]+\" \"orbel ${version}\"" "the title line (.TH)")

file(READ ${SOURCE}/README.md readme)
string(REGEX MATCHALL "orbel[-_][0-9]+([.][0-9]+)+[-_]" names "${readme}")
if(NOT names)
  string(APPEND problems "\nREADME.md: no package file name found")
endif()
foreach(name IN LISTS names)
  if(NOT name MATCHES "^orbel[-_]${version}[-_]$")
    string(APPEND problems "\nREADME.md: the package name ${name}... is not of version ${VERSION}")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "texts out of step with the project's version:${problems}")
endif()
