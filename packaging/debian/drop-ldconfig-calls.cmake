# Run by CPack after it has built the package. CPack gives any package with
# shared libraries under /usr/lib a postinst and postrm that call ldconfig,
# even when they live in a private folder that ldconfig does not search, as
# ours do. Those scripts do nothing useful and, as a postrm, keep the package
# listed after "apt-get remove" until it is purged; so the package is built
# again without them. Any other maintainer script stops the build here.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/without-ldconfig")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB scripts "${tree}/DEBIAN/preinst" "${tree}/DEBIAN/postinst" "${tree}/DEBIAN/prerm" "${tree}/DEBIAN/postrm")
  foreach(script IN LISTS scripts)
    file(STRINGS "${script}" lines)
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "^(#!/bin/sh|set -e|if \\[ \"\\$1\" = \"(configure|remove)\" \\]; then|[\t ]+ldconfig|fi|)$")
        message(FATAL_ERROR "${script} does more than call ldconfig: ${line}")
      endif()
    endforeach()
    file(REMOVE "${script}")
  endforeach()
  execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build "${tree}" "${package}"
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
